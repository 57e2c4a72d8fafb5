// The whole game loop as a player goes through it, by touches on the
// screens' buttons only: play, run, die, revive by video, die again,
// decline, see the run banked, play again, pause, resume, leave for the
// menu. Nobody steers: the runner meets the track's obstacles on its own.
#include "PlayFixture.h"
#include "ui/GameOverScreen.h"
#include "ui/SaveMePopup.h"

using namespace ui_test;

TEST(WholeLoop, APlayerGoesRoundByTouchingTheButtons) {
  PlayScene s(FreshDataDir("loop"));
  s.bot->playing = false;
  std::vector<std::string> seen;
  auto sub = s.ui->OnChangedScreen.Add([&](const std::string& name) {
    if (seen.empty() || seen.back() != name) seen.push_back(name);
  });
  ASSERT_EQ(s.Top(), "FrontUI");
  int coinsBefore = s.profile().amountOfCoins();

  // Play, and run into the first obstacle.
  s.Play();
  EXPECT_EQ(s.Top(), "IngameUI");
  ASSERT_GT(s.FramesUntil([&] { return s.Popup() == "SaveMePopup"; }, 60 * 40), 0);
  EXPECT_TRUE(s.game->isDead);

  // The first death of a run is offered for a video only.
  EXPECT_FALSE(s.CanTap("SaveMePopup", "UseKeysBtn"));
  ASSERT_TRUE(s.Tap("SaveMePopup", "WatchVideoBtn"));
  EXPECT_EQ(s.Popup(), "");
  // Revived behind the HUD's countdown, then running on.
  ASSERT_GT(s.FramesUntil([&] { return s.game->isPaused(); }), 0);
  ASSERT_GT(s.FramesUntil([&] { return !s.game->isPaused(); }, 60 * 5), 0);
  EXPECT_TRUE(s.Running());
  EXPECT_EQ(SaveMeManager::GetNumberOfKeysToSaveMe(), 2);

  // The next obstacle; this time the player declines once the first second has passed.
  s.stats().SetCoins(42);
  ASSERT_GT(s.FramesUntil([&] { return s.Popup() == "SaveMePopup"; }, 60 * 40), 0);
  s.Seconds(1.2);
  ASSERT_TRUE(s.Tap("SaveMePopup", "CancelButton"));
  ASSERT_GT(s.FramesUntil([&] { return s.Top() == "GameoverUI"; }), 0);
  EXPECT_EQ(s.profile().numberOfRuns(), 1);
  const int runCoins = s.stats().coins();  // the 42 and what the runner picked up since
  EXPECT_GE(runCoins, 42);

  // While the numbers count the buttons cannot be pressed; afterwards the run is banked.
  EXPECT_FALSE(s.CanTap("GameoverUI", "PlayButton"));
  auto* over = s.ui->GetScreen<GameOverScreen>("GameoverUI");
  ASSERT_GT(s.FramesUntil([&] { return !over->IsCountingUpCoins(); }, 60 * 10), 0);
  EXPECT_EQ(s.profile().amountOfCoins(), coinsBefore + runCoins);
  EXPECT_FALSE(s.profile().isDirty()) << "the banked run is on disk";
  ASSERT_GT(s.FramesUntil([&] { return s.CanTap("GameoverUI", "PlayButton"); }, 60), 0);

  // Play again, pause, resume, and leave for the menu from the pause screen.
  ASSERT_TRUE(s.Tap("GameoverUI", "PlayButton"));
  EXPECT_EQ(s.Top(), "IngameUI");
  ASSERT_GT(s.FramesUntil([&] { return s.Running(); }), 0);
  s.Seconds(1.0);
  ASSERT_TRUE(s.Tap("IngameUI", "PauseButton"));
  EXPECT_EQ(s.Top(), "PauseUI");
  EXPECT_TRUE(s.game->isPaused());
  s.Seconds(0.5);
  ASSERT_TRUE(s.Tap("PauseUI", "ResumeButton"));
  EXPECT_EQ(s.Top(), "IngameUI");
  ASSERT_GT(s.FramesUntil([&] { return !s.game->isPaused(); }, 60 * 3), 0);
  ASSERT_TRUE(s.Tap("IngameUI", "PauseButton"));
  s.Seconds(0.5);
  ASSERT_TRUE(s.Tap("PauseUI", "MenuButton"));
  EXPECT_EQ(s.Top(), "FrontUI");
  s.Frame();
  EXPECT_TRUE(s.game->IsInTopMenu);
  EXPECT_FALSE(s.game->isPaused());

  EXPECT_EQ(seen, (std::vector<std::string>{"IngameUI", "SaveMePopup", "IngameUI", "SaveMePopup", "IngameUI",
                                            "GameoverUI", "IngameUI", "PauseUI", "IngameUI", "PauseUI", "FrontUI"}));
  std::filesystem::remove_all(s.e.options().dataDir);
}
