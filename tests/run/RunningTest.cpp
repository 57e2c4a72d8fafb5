/*
 * Checks how the running state treats height, corners and lane changes, each test starting half a
 * second into a run. Swipes go straight to HandleSwipe without touch input, and the results are
 * read from the character.
 */
#include "RunFixture.h"

#include <gtest/gtest.h>

using namespace run_test;

namespace {

struct RunningState : RunFixture {
  void SetUp() override {
    StartRunning();
    Frames(30);
  }
};

}  // namespace

TEST_F(RunningState, EnteringFromHighAboveMarksAHeightTransition) {
  struct Case {
    float height;
    bool transition;
  };
  // The height has to lie within a band: 30 is too low for a transition and 130 too high, while
  // 100 is inside.
  for (Case c : {Case{100.0f, true}, Case{30.0f, false}, Case{130.0f, false}}) {
    // The transition is decided on entering, so each height needs the state left and entered
    // again.
    game->ChangeState(nullptr);
    character->transform()->SetPosition({0.0f, c.height, character->z});
    character->verticalSpeed = 0.0f;
    character->IsGrounded = false;
    game->ChangeState(game->running);
    Frame();
    EXPECT_EQ(game->running->IsInTransitionFromHeight(), c.transition) << "at height " << c.height;
  }
  // Back on the ground the transition is over.
  ASSERT_GT(FramesUntil([this] { return !game->running->IsInTransitionFromHeight(); }, 600), 0);
}

TEST_F(RunningState, LeftAndRightTurnWhenACornerIsAnnouncedAndChangeLanesOtherwise) {
  int laneChanges = 0;
  auto sub = character->OnChangeTrack.Add([&](Character::OnChangeTrackDirection) { ++laneChanges; });
  game->running->willTurnNextSegment = true;
  game->running->HandleSwipe(SwipeDir::Left);
  EXPECT_TRUE(character->DoTurnLeftNextSegment);
  EXPECT_FALSE(character->DoTurnRightNextSegment);
  // The first swipe uses up the window, which is why the same swipe below changes lanes.
  EXPECT_FALSE(game->running->willTurnNextSegment);
  EXPECT_EQ(laneChanges, 0);
  game->running->HandleSwipe(SwipeDir::Left);
  EXPECT_EQ(laneChanges, 1) << "the second left before the next corner changes lanes";
  EXPECT_EQ(character->trackIndexTarget, 0);
}

// A lane change always covers the same 30 units of track: 0.25 s at 120
// units per second, about 0.13 s at 230.
TEST_F(RunningState, ALaneChangeTakesLongerAtLowerSpeed) {
  struct Case {
    float speed, seconds;
  };
  for (Case c : {Case{120.0f, 0.25f}, Case{230.0f, 30.0f / 230.0f}}) {
    game->currentSpeed = c.speed;
    int from = character->trackIndex;
    // From lane 0 the swipe goes right, otherwise left, so there is always a lane to move to.
    game->running->HandleSwipe(from == 0 ? SwipeDir::Right : SwipeDir::Left);
    int frames = FramesUntil([&] { return character->trackIndex != from; }, 120);
    EXPECT_NEAR(frames * kStep, c.seconds, 1.5 * kStep) << "at " << c.speed;
  }
}
