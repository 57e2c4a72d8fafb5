// The runner through the authored wall-run and chute zones: the zone's
// markers set and clear its state, the wall carries the runner over the gap
// it is beside, and the runner comes out of either zone back under gravity
// and collisions, still running.
#include "RunnerFixture.h"

#include "engine/physics/CharacterController.h"

#include <gtest/gtest.h>

using namespace runner_test;

namespace {

const char* kStraight = R"({"name": "Straight", "type": "ZForestStaight", "length": 300, "startCheckpoint": false})";
// The same layouts as the authored zone pieces, without their mirror.
const char* kWallRun = R"({"name": "WallRun", "type": "ZForestStaight", "length": 320, "startCheckpoint": false,
    "rows": [{"z": 40, "sideRun": 240}, {"z": 100, "row": "G60 G60 ."}]})";
const char* kChute = R"({"name": "Chute", "type": "ZForestStaight", "length": 320, "startCheckpoint": false,
    "rows": [{"z": 40, "chute": 240}, {"z": 80, "row": "T4 . T4"}]})";

struct Zones : RunnerFixture {
  void SetUp() override {
    StartRunning();
    Frames(2);
  }
  // Distance along the zone piece, which the chain lays from the origin.
  float Along() const { return character->transform()->position().z; }
  void RunTo(float z) { ASSERT_GT(FramesUntil([&] { return Along() >= z; }, 4000), 0) << "stuck before " << z; }
  bool ControllerOn() const { return character->characterController->enabled(); }
};

}  // namespace

TEST_F(Zones, OnTheWallTheRunnerGlidesOverTheGapBesideItAndStepsOffAtTheEnd) {
  Lay({Build(kWallRun), Build(kStraight)});
  EventLog log(*character);
  std::vector<std::pair<bool, int>> sides;
  engine::SubscriptionSet subs;
  subs += character->OnEnterRunSide.Add([&](bool in, int dir) { sides.push_back({in, dir}); });

  character->ChangeTrack(-1, 0.1f);  // to the left lane, beside the wall, before the zone
  RunTo(50.0f);
  EXPECT_TRUE(game->isRunSide);
  EXPECT_FALSE(ControllerOn()) << "past the zone's start the runner glides";
  character->ChangeTrack(-1, 0.1f);  // onto the wall
  ASSERT_EQ(sides.size(), 1u);
  EXPECT_EQ(sides[0], std::make_pair(true, -1));
  EXPECT_TRUE(game->isLeftSide);
  EXPECT_FLOAT_EQ(character->currentTrackIndex, 0.0f) << "the lane counter stops at the edge lane";
  EXPECT_EQ(character->trackIndexTarget, 0);

  RunTo(130.0f);  // over the middle of the gap in the left lane
  EXPECT_FALSE(ControllerOn()) << "the fall marker leaves a wall runner gliding";
  EXPECT_NEAR(character->transform()->position().y, 0.0f, 1.0f) << "at the path's height above the gap";

  RunTo(300.0f);
  ASSERT_EQ(sides.size(), 2u);
  EXPECT_EQ(sides[1], std::make_pair(false, 0));
  EXPECT_FALSE(game->isRunSide || game->isLeftSide || game->userSideAnimation);
  EXPECT_TRUE(ControllerOn());
  EXPECT_TRUE(log.deaths.empty());
  EXPECT_TRUE(IsRunning());
}

TEST_F(Zones, ARunnerLeftOnTheTrackIsUnderGravityAgainFromTheFallMarkerOn) {
  Lay({Build(kWallRun), Build(kStraight)});
  character->ChangeTrack(1, 0.1f);  // the open lane
  EventLog log(*character);
  RunTo(50.0f);
  EXPECT_FALSE(ControllerOn());
  RunTo(80.0f);
  EXPECT_TRUE(ControllerOn()) << "the fall marker at 24 into the zone";
  RunTo(300.0f);
  EXPECT_FALSE(game->isRunSide);
  EXPECT_TRUE(ControllerOn());
  EXPECT_TRUE(log.deaths.empty());
}

TEST_F(Zones, TheChuteSlidesTheRunnerInTheMiddleLaneAndLetsItGoAtItsEnd) {
  struct Case {
    const char* name;
    int startMove;     // lane change before the zone
    float moveBackAt;  // into the middle lane here, inside the zone (0: none)
  };
  for (const Case& c : {Case{"in the middle from the start", 0, 0.0f}, Case{"in from the left lane", -1, 52.0f}}) {
    SCOPED_TRACE(c.name);
    Lay({Build(kChute), Build(kStraight)});
    character->currentTrackIndex = 1.0f;
    EventLog log(*character);
    std::vector<bool> slides;
    engine::SubscriptionSet subs;
    subs += character->OnEnterRunHua.Add([&](bool in) { slides.push_back(in); });
    if (c.startMove != 0) character->ChangeTrack(c.startMove, 0.1f);

    RunTo(46.0f);
    EXPECT_TRUE(game->isRunHua);
    if (c.moveBackAt > 0.0f) {
      EXPECT_TRUE(slides.empty()) << "a side lane does not slide";
      RunTo(c.moveBackAt);
      character->ChangeTrack(1, 0.1f);
      EXPECT_FALSE(ControllerOn()) << "the middle lane slides at the path's height";
    }
    ASSERT_FALSE(slides.empty());
    EXPECT_TRUE(slides.front());

    RunTo(300.0f);
    EXPECT_FALSE(slides.back()) << "the chute's end";
    EXPECT_FALSE(game->isRunHua);
    EXPECT_TRUE(ControllerOn()) << "back under gravity past the chute";
    EXPECT_TRUE(log.deaths.empty());
    EXPECT_TRUE(IsRunning());
  }
}
