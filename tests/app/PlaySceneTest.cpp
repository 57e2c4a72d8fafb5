// The play scene as the runner builds it goes round on its own: menu, run,
// death, declined revive, game over, menu, and the next run.
#include "TestEngine.h"
#include "app/Options.h"
#include "app/PlayScene.h"
#include "profile/PlayerInfo.h"
#include "run/Game.h"
#include "run/GameStats.h"
#include "ui/StandInScreens.h"
#include "ui/UIScreenController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(PlayScene, GoesFromTheMenuThroughARunAndADeathBackToTheMenu) {
  engine::Engine e{testing_support::TestOptions()};
  app::BuildPlayScene(e, app::Options{});
  UIScreenController* ui = UIScreenController::Instance();
  ASSERT_NE(ui, nullptr);
  std::vector<std::string> screens;
  std::vector<int> scoresAtGameOver;
  auto sub = ui->OnChangedScreen.Add([&](const std::string& name) {
    screens.push_back(name);
    if (name == "GameoverUI") scoresAtGameOver.push_back(GameStats::Instance().score());
  });

  testing_support::Seconds(e, 60.0);

  ASSERT_GE(screens.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(screens.begin(), screens.begin() + 5),
            (std::vector<std::string>{"FrontUI", "IngameUI", "GameoverUI", "FrontUI", "IngameUI"}));
  auto* driver = e.scene().FindObjectOfType<StandInScreens>();
  EXPECT_GE(driver->runsStarted, 2);
  EXPECT_GE(driver->revivesDeclined, 1);
  EXPECT_GE(PlayerInfo::Instance().numberOfRuns(), 1);
  ASSERT_FALSE(scoresAtGameOver.empty());
  // Nobody steers: the runner meets the first obstacle of the opening stretch.
  EXPECT_GT(scoresAtGameOver.front(), 0);
}
