// Lane changes, the jump and gravity, and the roll.
#include "RunnerFixture.h"

#include "engine/Animation.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace runner_test;
using Dir = Character::OnChangeTrackDirection;

namespace {

// Holds the runner still along the track so that only its lane state changes from frame to frame.
// A move in progress shows in trackMovement and one waiting command in trackMovementNext, with 0
// meaning none.
struct Lanes : RunnerFixture {
  static constexpr float kLaneSeconds = 0.25f;  // one lane at 30 units of track at 120 units a second

  void SetUp() override {
    StartRunning();
    Listen();  // the runner stays put; its lane routine still steps
    Frame();
  }
  // Puts the runner at rest in a lane without playing a change. The coroutines stop first, since a
  // lane routine left from an earlier case would go on writing the fields set here. Clearing both
  // movement fields matters as much: a leftover -1 would make the next left queue instead of
  // start.
  void InLane(int lane) {
    character->StopAllCoroutines();
    character->trackIndex = character->trackIndexTarget = lane;
    character->trackIndexPosition = static_cast<float>(lane);
    character->trackMovement = character->trackMovementNext = 0;
    character->x = track->GetTrackX(lane);
  }
};

// The tests here begin from a grounded runner, so jumps, landings and rolls are counted from a
// settled state.
struct Vertical : RunnerFixture {
  void SetUp() override {
    StartRunning();
    Frames(10);  // on its feet on the flat
  }
  // Measured from the path's height rather than from world zero, so 0 means level with the path.
  float Height() const { return character->transform()->position().y - character->currentPosition.y; }
};

}  // namespace

TEST_F(Lanes, CommandTable) {
  struct Step {
    int command;   // -1 left, +1 right, 0 wait
    float wait;    // seconds after the command
  };
  struct Case {
    const char* what;
    int from;
    std::vector<Step> steps;
    int lane;                    // where it ends
    std::vector<Dir> changes;    // OnChangeTrack, in order
    float seconds;               // from the first command until the lane is reached (-1: not checked)
  };
  // The queue holds a single command. In the fifth row three rights come 0.02 seconds apart from
  // lane 0: the first moves, the second waits, the third adds nothing, and the runner ends in lane
  // 2 with two events.
  const Case cases[] = {
      {"left at the left edge changes nothing and leaves the move stale", 0, {{-1, 0.5f}}, 0, {}, -1.0f},
      {"a second left there is only queued", 0, {{-1, 0.1f}, {-1, 0.5f}}, 0, {}, -1.0f},
      {"while a right works at once", 0, {{-1, 0.1f}, {1, 0.5f}}, 1, {Dir::Right}, -1.0f},
      {"two rights from lane 0 end in lane 2, the second queued", 0, {{1, 0.05f}, {1, 0.6f}}, 2, {Dir::Right, Dir::Right},
       2 * kLaneSeconds},
      {"further rights during the first queue one more lane only", 0, {{1, 0.02f}, {1, 0.02f}, {1, 0.6f}}, 2,
       {Dir::Right, Dir::Right}, -1.0f},
      {"a left halfway through a right goes back in half the lane time", 1, {{1, kLaneSeconds / 2}, {-1, 0.5f}}, 1,
       {Dir::Right, Dir::Left}, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InLane(c.from);
    game->currentSpeed = 120.0f;
    // Made anew for each case and after InLane, so the log holds only what this case's commands
    // raise.
    EventLog log(*character);
    float startX = character->x;
    float started = e.time().time();
    float reached = -1.0f;
    for (const Step& s : c.steps) {
      if (s.command != 0) character->ChangeTrack(s.command, game->running->characterChangeTrackLength / game->currentSpeed);
      float until = e.time().time() + s.wait;
      // The small margin keeps rounding in the summed frame times from adding one more frame to
      // the wait.
      while (e.time().time() < until - 1e-4f) {
        Frame();
        // Keeps the first arrival only. A case that ends in its starting lane would match at once,
        // before anything moved, so it is never timed.
        if (reached < 0.0f && character->trackIndex == c.lane && c.lane != c.from) reached = e.time().time() - started;
      }
    }
    EXPECT_EQ(character->trackIndex, c.lane);
    EXPECT_FLOAT_EQ(character->x, track->GetTrackX(c.lane));
    EXPECT_EQ(log.laneChanges, c.changes);
    // For the two queued rights this expects 2 * 0.25 = 0.5 seconds, although the second comes at
    // 0.05: it starts when the first is done, not when it is given.
    if (c.seconds > 0.0f) {
      EXPECT_NEAR(reached, c.seconds, 3.5 * kStep);
    }
    if (c.changes.empty()) {
      EXPECT_FLOAT_EQ(character->x, startX);
    }
  }
}

TEST_F(Lanes, AStaleMoveAtTheEdgeQueuesTheNextSameCommandInstead) {
  InLane(0);
  character->ChangeTrack(-1, kLaneSeconds);
  EXPECT_EQ(character->trackMovement, -1) << "left as it was, though nothing moved";
  character->ChangeTrack(-1, kLaneSeconds);
  EXPECT_EQ(character->trackMovementNext, -1);
}

TEST_F(Lanes, ReversingHalfwayTakesHalfTheLaneTime) {
  InLane(1);
  character->ChangeTrack(1, kLaneSeconds);
  // Half a lane's time: the runner is halfway to lane 2.
  while (character->trackIndexPosition < 1.5f) Frame();
  // The loop stops on the first frame at or past halfway, so the position may overshoot 1.5 by
  // part of a frame's movement.
  EXPECT_NEAR(character->trackIndexPosition, 1.5f, 0.1f);
  float at = e.time().time();
  character->ChangeTrack(-1, kLaneSeconds);
  // Both conditions are needed, because trackIndex alone could read 1 while the move is still
  // under way.
  int frames = FramesUntil([this] { return character->trackIndex == 1 && character->trackMovement == 0; }, 120);
  ASSERT_GT(frames, 0);
  // The position is read after the return. Back at 1.0 it gives 0.25 * (1.0 - 1.0 + 0.5) = 0.125
  // seconds, half a lane's time.
  EXPECT_NEAR(e.time().time() - at, kLaneSeconds * (character->trackIndexPosition - 1.0f + 0.5f), 3 * kStep);
  EXPECT_FLOAT_EQ(character->x, track->GetTrackX(1));
}

TEST_F(Lanes, TheModelLeansIntoTheChangeAndComesBackStraight) {
  InLane(1);
  character->ChangeTrack(1, kLaneSeconds);
  float most = 0.0f;
  for (int i = 0; i < 30; ++i) {
    Frame();
    // The lean is sampled once a frame, so the highest sample can miss the true peak slightly; the
    // check below allows 3 for that.
    most = std::max(most, character->characterRotation);
  }
  EXPECT_NEAR(most, character->characterAngle, 3.0f);
  EXPECT_NEAR(character->characterRotation, 0.0f, 1e-3f);
}

// ---------------------------------------------------------------------------
// Jump and gravity

TEST_F(Vertical, AJumpRisesToItsApexAndLandsOnceAfterItsAirtime) {
  ASSERT_TRUE(character->IsGrounded);
  EventLog log(*character);
  character->Jump();
  // The square root of 8000 is about 89.44. With an apex of 20 this means a gravity of 8000 / (2 *
  // 20) = 200, which puts the apex at 89.44 / 200 = 0.447 seconds and the landing at twice that,
  // 0.894.
  EXPECT_NEAR(character->verticalSpeed, std::sqrt(8000.0f), 1e-3f);
  float apex = 0.0f, apexAt = 0.0f, start = e.time().time();
  int frames = FramesUntil([&] {
    if (Height() > apex) {
      apex = Height();
      apexAt = e.time().time() - start;
    }
    return log.landings > 0;
  }, 200);
  EXPECT_NEAR(apex, 20.0f, 1.0f);
  EXPECT_NEAR(apexAt, 0.447f, 2 * kStep);
  EXPECT_NEAR(frames * kStep, 0.894f, 3 * kStep);
  Frames(60);
  EXPECT_EQ(log.landings, 1) << "one landing, not one per grounded frame";
  EXPECT_EQ(log.jumps, 1);
  EXPECT_FALSE(character->IsJumping());
}

TEST_F(Vertical, JustOffAnEdgeAJumpStillGoesLaterInTheFallItWaitsForTheGround) {
  EventLog log(*character);
  // Walked off an edge a moment ago: sinking slowly, not grounded.
  engine::Vec3 p = character->transform()->position();
  character->transform()->SetPosition({p.x, 12.0f, p.z});
  character->verticalSpeed = -10.0f;
  Frame();
  ASSERT_FALSE(character->characterController->isGrounded());
  // Set again because the frame above has stepped the fall, and the jump must be judged at exactly
  // -10.
  character->verticalSpeed = -10.0f;
  character->Jump();
  EXPECT_EQ(log.jumps, 1) << "the late window";
  // Well into a fall: the jump is remembered and made on touching down.
  FramesUntil([&] { return character->verticalSpeed < -40.0f; }, 200);
  character->Jump();
  EXPECT_EQ(log.jumps, 1);
  EXPECT_TRUE(character->inAirJump);
  bool touched = false;
  ASSERT_GT(FramesUntil([&] {
    // Latched, because the remembered jump takes the runner off the ground again and a later
    // reading could be false.
    touched = touched || character->characterController->isGrounded();
    EXPECT_EQ(log.jumps, touched ? 2 : 1) << "made in the very frame the ground is touched";
    return log.jumps == 2;
  }, 200), 0);
  EXPECT_FALSE(character->inAirJump);
  EXPECT_GT(character->verticalSpeed, 50.0f) << "off again at once";
}

TEST_F(Vertical, NoJumpInsideAnUnderpassOrWhileJumpingIsOff) {
  engine::GameObject* go = e.scene().CreateObject("Underpass");
  go->SetTag("Underpass");
  // Placed far down the track so the runner cannot touch it; entering and leaving are signalled by
  // hand below.
  go->transform()->SetPosition({0.0f, 10.0f, 100000.0f});
  auto* volume = go->AddComponent<engine::BoxCollider>();
  volume->SetTrigger(true);
  EventLog log(*character);
  character->OnCharacterColliderEnter(volume);
  character->Jump();
  EXPECT_EQ(log.jumps, 0);
  character->OnCharacterColliderExit(volume);
  // The volume has been left by now, so canJump alone blocks this jump.
  character->canJump = false;
  character->Jump();
  EXPECT_EQ(log.jumps, 0);
  character->canJump = true;
  character->Jump();
  EXPECT_EQ(log.jumps, 1);
}

// ---------------------------------------------------------------------------
// Roll

TEST_F(Vertical, ARollSqueezesTheCollidersForItsClipAndRestoresThem) {
  engine::CharacterController* cc = character->characterController;
  engine::CapsuleCollider* body = character->characterCollider;
  // The standing shapes are copied before the roll, as the colliders themselves are changed by it.
  const engine::Vec3 standCc = cc->center(), standBody = body->center();
  const float standCcH = cc->height(), standBodyH = body->height();
  EventLog log(*character);
  character->Roll();
  EXPECT_TRUE(character->IsRolling());
  EXPECT_FLOAT_EQ(cc->height(), 4.0f);
  // Half the height of 4 below a centre at 2 is 0, so the squeezed controller still reaches down
  // to its local zero. The body capsule, centred at 4, spans 2 to 6.
  EXPECT_FLOAT_EQ(cc->center().y, 2.0f);
  EXPECT_FLOAT_EQ(body->height(), 4.0f);
  EXPECT_FLOAT_EQ(body->center().y, 4.0f);
  character->Roll();
  EXPECT_EQ(log.rolls, 1) << "a second roll during a roll is ignored";
  float length = character->characterAnimation->ClipLength("roll");
  ASSERT_GE(length, 0.5f) << "the track's proof counts on rolls of at least half a second";
  int frames = FramesUntil([&] { return !character->IsRolling(); }, 200);
  EXPECT_NEAR(frames * kStep, length, 2.5 * kStep) << "the roll lasts its clip";
  EXPECT_EQ(cc->center(), standCc);
  EXPECT_FLOAT_EQ(cc->height(), standCcH);
  EXPECT_EQ(body->center(), standBody);
  EXPECT_FLOAT_EQ(body->height(), standBodyH);
  // Growing back to full height must not leave the controller off the ground.
  EXPECT_TRUE(character->characterController->isGrounded());
}

TEST_F(Vertical, ARollInTheAirSlamsDownAndOutlastsTheLanding) {
  EventLog log(*character);
  character->Jump();
  Frames(15);
  character->Roll();
  // The roll replaces whatever speed the jump had left with the jump's launch speed turned
  // downwards.
  EXPECT_NEAR(character->verticalSpeed, -std::sqrt(8000.0f), 1e-3f);
  ASSERT_GT(FramesUntil([&] { return log.landings == 1; }, 100), 0);
  EXPECT_TRUE(character->IsRolling()) << "landing does not end the roll";
  ASSERT_GT(FramesUntil([&] { return !character->IsRolling(); }, 100), 0);
}

TEST_F(Vertical, ARollSoonAfterAnotherLastsItsWholeClip) {
  character->Roll();
  ASSERT_GT(FramesUntil([&] { return !character->IsRolling(); }, 100), 0);
  // Only two frames apart, so anything the first roll left pending would cut the second one short.
  Frames(2);
  character->Roll();
  int frames = FramesUntil([&] { return !character->IsRolling(); }, 100);
  EXPECT_NEAR(frames * kStep, character->characterAnimation->ClipLength("roll"), 2.5 * kStep);
}
