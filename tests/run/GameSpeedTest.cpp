/*
 * Checks the run's speed curve, which climbs in a straight line from 120 to 230 over 600 game
 * seconds and then stays level. The fixture starts a run, swaps in the listening state and jumps
 * along the curve with single long frames. Other tests let the runner really run, to watch the
 * speed helmet blend to another curve and back.
 */
#include "RunFixture.h"

#include <gtest/gtest.h>

using namespace run_test;

namespace {

struct GameSpeed : RunFixture {
  float runStart = 0.0f;
  // A run whose clock can be wound by whole minutes: the listening state
  // leaves the runner standing, so a frame may be long.
  void StartLongRun() {
    // A test may already have started the run itself; starting again would move the start time.
    if (game->IsInTopMenu) game->StartNewRun(false);
    ASSERT_GT(FramesUntil([this] { return IsRunning(); }), 0);
    Listen();
    // The tests step up to 300 s in one frame, so the limit on a frame's length has to be above
    // that.
    e.time().SetMaximumDeltaTime(1000.0f);
    runStart = game->internalStartTime;
  }
  // t counts from the run's start, not from the last call: going from 300 to 599 makes a frame of
  // 299 s. Calls must therefore use rising values.
  void GameSecondsFromStart(float t) { Frame(runStart + t - e.time().time()); }
};

}  // namespace

TEST_F(GameSpeed, CurveRisesFor600SecondsThenHolds) {
  game->StartNewRun(false);
  Frame();  // the intro's first step starts the clock
  EXPECT_FLOAT_EQ(game->currentLevelSpeed, 120.0f) << "at T";
  StartLongRun();
  struct Case {
    float t;
    float speed;
  };
  // At 599 s the line gives 120 + 110 * 599 / 600 = 229.8167, just short of the top.
  for (Case c : {Case{300.0f, 175.0f}, Case{599.0f, 229.8167f}, Case{600.0f, 230.0f}, Case{900.0f, 230.0f}}) {
    GameSecondsFromStart(c.t);
    EXPECT_NEAR(game->currentLevelSpeed, c.speed, 0.05f) << "at T+" << c.t;
  }
}

TEST_F(GameSpeed, PauseFreezesTheCurveAndItContinuesAfterwards) {
  StartLongRun();
  GameSecondsFromStart(100.0f);
  float before = game->currentLevelSpeed;
  game->TriggerPause(true, false);
  Frames(600);  // ten real seconds
  EXPECT_FLOAT_EQ(game->currentLevelSpeed, before);
  EXPECT_NEAR(e.time().time() - runStart, 100.0f, 0.01f);
  game->TriggerPause(false, false);
  // Game time goes from 100 s to 200 s. Had the ten paused seconds counted, the speed would be
  // about 1.8 too high, far outside the tolerance.
  Frame(100.0);
  EXPECT_NEAR(game->currentLevelSpeed, 120.0f + 110.0f * 200.0f / 600.0f, 0.05f);
}

TEST_F(GameSpeed, TutorialTrackKeepsTheStartSpeed) {
  StartLongRun();
  track->SetIsRunningOnTutorialTrack(true);
  float held = game->currentLevelSpeed;
  EXPECT_NEAR(held, 120.0f, 0.5f);
  // 700 s would carry a normal run past the end of the curve, to 230.
  for (int i = 0; i < 7; ++i) Frame(100.0);
  EXPECT_FLOAT_EQ(game->currentLevelSpeed, held);
}

TEST_F(GameSpeed, SpeedHelmetBlendsTheCurveAndBack) {
  game->hotrodSpeedInfo = {200.0f, 300.0f, 600.0f};
  StartRunning();
  std::vector<float> reported;
  auto sub = game->OnSpeedChanged.Add([&](float s) { reported.push_back(s); });
  game->ActivateHighSpeed("speedhelm");
  Frames(70);
  EXPECT_FLOAT_EQ(game->currentSpeedInfo.min, 200.0f);
  EXPECT_FLOAT_EQ(game->currentSpeedInfo.max, 300.0f);
  // More than 30 reports within 70 frames show a gradual blend and not one jump.
  ASSERT_GT(reported.size(), 30u);
  EXPECT_LT(reported.front(), reported.back());
  game->DeactivateHighSpeed();
  Frames(70);
  EXPECT_FLOAT_EQ(game->currentSpeedInfo.min, 120.0f);
  EXPECT_FLOAT_EQ(game->currentSpeedInfo.max, 230.0f);
}

// A death halfway through a speed-helmet blend stops the blend; the next run
// must not start on the half-blended curve.
TEST_F(GameSpeed, StagingTheMenuRestoresTheCurveAfterADeathMidBlend) {
  game->hotrodSpeedInfo = {200.0f, 300.0f, 600.0f};
  StartRunning();
  game->ActivateHighSpeed("speedhelm");
  Frames(30);
  // These two bounds prove that the death falls inside the blend; without them the test could pass
  // with the blend not begun or already finished.
  ASSERT_GT(game->currentSpeedInfo.min, 130.0f);
  ASSERT_LT(game->currentSpeedInfo.min, 190.0f);
  Hit();
  game->StartCoroutine(game->SkipRevive());
  ASSERT_GT(FramesUntil([this] { return bool(game->IsInTopMenu); }), 0);
  EXPECT_FLOAT_EQ(game->currentSpeedInfo.min, 120.0f);
  EXPECT_FLOAT_EQ(game->currentSpeedInfo.max, 230.0f);
  StartRunning();
  EXPECT_NEAR(game->currentLevelSpeed, 120.0f, 0.5f);
}
