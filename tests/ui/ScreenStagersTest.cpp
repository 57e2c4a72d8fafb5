// "--screen NAME" stages every screen and popup the way a player reaches it.
#include "TestEngine.h"
#include "app/Options.h"
#include "app/PlayScene.h"
#include "common/Strings.h"
#include "engine/ui/Staging.h"
#include "profile/PlayerInfo.h"
#include "run/GameStats.h"
#include "run/SaveMeManager.h"
#include "ui/CharacterScreen.h"
#include "ui/GameOverScreen.h"
#include "ui/ScreenStagers.h"
#include "ui/UIBaseScreen.h"
#include "ui/UIScreenController.h"

#include <gtest/gtest.h>

TEST(ScreenStagers, EveryScreenIsStagedAndStaysUp) {
  ASSERT_GE(ui::StagedScreenNames().size(), 10u);
  for (const std::string& name : ui::StagedScreenNames()) {
    SaveMeManager::ResetSaveMeForNewRun();
    engine::Engine e{testing_support::TestOptions()};
    e.Service<common::Strings>().Load(e.resources(), "English");
    app::Options o;
    o.screen = name;  // as --screen builds it: the staged run is the bot's
    app::BuildPlayScene(e, o);
    ASSERT_TRUE(engine::ui::StageScreen(e, name)) << name;
    testing_support::Frames(e, 120);  // what --screenshot draws after
    UIScreenController* ui = UIScreenController::Instance();
    std::string up = ui->GetCurrentPopupName().empty() ? ui->GetTopScreenName() : ui->GetCurrentPopupName();
    // "Screen/moment" stages a moment of that screen.
    const std::string shown = name.substr(0, name.find('/'));
    EXPECT_EQ(up, shown);
    UIBaseScreen* screen = ui->GetScreenFromCache(shown);
    ASSERT_NE(screen, nullptr) << name;
    EXPECT_TRUE(screen->isActive) << name;
    if (name == "GameoverUI") {
      // A finished run, counted to its end, with a new best.
      auto* over = dynamic_cast<GameOverScreen*>(screen);
      EXPECT_FALSE(over->IsCountingUpCoins());
      EXPECT_TRUE(over->newBest());
      EXPECT_GT(GameStats::Instance().coins(), 0);
    }
    if (name == "SaveMePopup") {
      EXPECT_EQ(SaveMeManager::GetNumberOfKeysToSaveMe(), 2) << "both ways of paying";
    }
    if (name == "CharacterScreen/unlock") {
      EXPECT_TRUE(dynamic_cast<CharacterScreen*>(screen)->celebrating()) << "still cheering at the shot";
    }
    if (name == "FrontUI") {
      EXPECT_GT(PlayerInfo::Instance().amountOfCoins(), 0) << "a believable profile";
    }
  }
}
