// Class-wide values of one session start afresh with each engine, so a
// test (or a staged screen) never plays on with the last one's.
#include "TestEngine.h"
#include "engine/Engine.h"
#include "engine/ui/Root.h"
#include "run/Game.h"
#include "run/SaveMeManager.h"
#include "services/ANALYTICS.h"
#include "ui/IngameScreen.h"
#include "ui/UIScreenController.h"

#include <gtest/gtest.h>

TEST(SessionStatics, ANewEngineStartsEveryClassWideValueAfresh) {
  {
    engine::Engine first{testing_support::TestOptions()};
    Game::HasLoaded = true;
    Game::IsTestChar = true;
    Game::preCharacter = 3;
    Game::preCharacterSkin = 2;
    SaveMeManager::IncrementNumberOfUsedKeys();
    UIScreenController::isGetBtnPressed = true;
    engine::ui::Root::dragThreshold = 5.0f;
    IngameScreen::instance = reinterpret_cast<IngameScreen*>(&first);  // anything not null: it dangles next
    ANALYTICS::instance = reinterpret_cast<ANALYTICS*>(&first);
  }
  engine::Engine second{testing_support::TestOptions()};
  EXPECT_FALSE(Game::HasLoaded);
  EXPECT_FALSE(Game::IsTestChar);
  EXPECT_EQ(Game::preCharacter, 0);
  EXPECT_EQ(Game::preCharacterSkin, 0);
  EXPECT_EQ(SaveMeManager::GetNumberOfKeysToSaveMe(), 1);
  EXPECT_EQ(SaveMeManager::GetNumberOfSavMe(), 0);
  EXPECT_FALSE(UIScreenController::isGetBtnPressed);
  EXPECT_FLOAT_EQ(engine::ui::Root::dragThreshold, 30.0f);
  EXPECT_EQ(IngameScreen::instance, nullptr);
  EXPECT_EQ(ANALYTICS::instance, nullptr);
}
