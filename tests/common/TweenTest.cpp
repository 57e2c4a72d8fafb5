/*
 * Steps tween routines by hand while engine frames move the clock, and checks the values handed to
 * the callback. At time scale zero a game-time tween holds its value and a realtime one runs to
 * its end.
 */
#include "common/MyTween.h"
#include "engine/Engine.h"
#include "TestEngine.h"

#include <gtest/gtest.h>

using common::myTween;

namespace {
struct TweenFixture : ::testing::Test {
  engine::Engine e{testing_support::TestOptions()};
  // The callback is static and the tests' lambdas capture locals by reference, so leaving it set
  // would carry a dangling reference into the next test.
  void TearDown() override { myTween::complete = nullptr; }
};
}  // namespace

TEST_F(TweenFixture, GameTimeTweenStartsAtStartPassesMiddleEndsAtEndAndRaisesComplete) {
  std::vector<float> values;
  int completes = 0;
  myTween::complete = [&] { ++completes; };
  engine::Routine r = myTween::To(1.0f, 10.0f, 20.0f, [&](float v) { values.push_back(v); });
  r.Step();  // first step at t = 0
  ASSERT_EQ(values.size(), 1u);
  EXPECT_FLOAT_EQ(values[0], 10.0f);
  for (int i = 0; i < 30; ++i) {
    e.Frame(1.0 / 60.0);
    r.Step();
  }
  // Thirty frames of 1/60 s are half of the 1 s duration: 10 + 0.5 * (20 - 10) = 15.
  EXPECT_NEAR(values.back(), 15.0f, 1e-3f);
  EXPECT_EQ(completes, 0);
  while (r.Step()) e.Frame(1.0 / 60.0);
  EXPECT_FLOAT_EQ(values.back(), 20.0f);
  EXPECT_EQ(completes, 1);
  for (float v : values) {
    EXPECT_GE(v, 10.0f);
    EXPECT_LE(v, 20.0f);
  }
}

TEST_F(TweenFixture, RealtimeTweenRunsWhilePausedAndRaisesNoComplete) {
  int completes = 0;
  myTween::complete = [&] { ++completes; };
  float last = -1.0f;
  engine::Routine r = myTween::RealtimeTo(0.5f, [&](float v) { last = v; });
  e.time().SetTimeScale(0.0f);
  r.Step();
  // Forty frames are about 0.67 s, enough for the 0.5 s tween; the cap stops a stalled one from
  // looping forever.
  for (int i = 0; i < 40 && r.Step(); ++i) e.Frame(1.0 / 60.0);
  EXPECT_TRUE(r.Done());
  EXPECT_FLOAT_EQ(last, 1.0f);
  EXPECT_EQ(completes, 0);
}

TEST_F(TweenFixture, GameTimeTweenHoldsWhilePaused) {
  float last = -1.0f;
  engine::Routine r = myTween::To(0.5f, [&](float v) { last = v; });
  r.Step();
  e.time().SetTimeScale(0.0f);
  for (int i = 0; i < 120; ++i) {
    e.Frame(1.0 / 60.0);
    r.Step();
  }
  EXPECT_FLOAT_EQ(last, 0.0f);
  EXPECT_FALSE(r.Done());
}
