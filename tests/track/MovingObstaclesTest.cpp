// Moving trains and sliding coin rows: where the body stands against the
// runner's distance for each direction and for a stopping train, the
// autopilot after a death, and the passability proof following the motion.
#include "TrackFixture.h"
#include "run/RunFixture.h"
#include "engine/Audio.h"
#include "engine/physics/Collider.h"
#include "track/MovingCoin.h"
#include "track/MovingTrain.h"
#include "track/PassabilitySolver.h"
#include "track/TrackObject.h"

#include <gtest/gtest.h>

namespace {

using run_test::RunFixture;

struct MovingFixture : RunFixture {
  // A train whose spot is `ahead` units in front of the runner; it faces
  // along the track (yaw 0) or across it (yaw -90 comes from the left).
  MovingTrain* MakeTrain(MovingTrain::Direction dir, float ahead, float yaw = 0.0f) {
    engine::GameObject* go = e.scene().CreateObject("MovingTrain");
    go->SetActive(false);
    engine::GameObject* body = e.scene().CreateObject("Body", go->transform());
    body->AddComponent<engine::BoxCollider>()->SetSize({16.0f, 22.0f, 80.0f});
    auto* t = go->AddComponent<MovingTrain>();
    t->direction = dir;
    go->transform()->SetPositionAndRotation(Runner() + engine::Vec3(0.0f, 0.0f, ahead), engine::Euler(0.0f, yaw, 0.0f));
    go->SetActive(true);
    return t;
  }
  engine::Vec3 Runner() const { return character->transform()->position(); }
  // Runner's distance to the spot along the track.
  void RunnerAt(float toSpot, const MovingTrain* t) {
    engine::Vec3 spot = t->transform()->position();
    character->transform()->SetPosition({Runner().x, Runner().y, spot.z - toSpot});
    Frame();
  }
  float BodyAhead(const MovingTrain* t) const { return t->train->localPosition().z; }
};

TEST_F(MovingFixture, AHeadOnTrainMeetsTheRunnerAtItsSpotWhateverTheSpeed) {
  MovingTrain* t = MakeTrain(MovingTrain::Direction::vertical, 300.0f);
  EXPECT_FLOAT_EQ(t->train->localPosition().y, -200.0f) << "parked until its piece is laid";
  TrackObject::For(t->gameObject())->Activate();
  EXPECT_NEAR(BodyAhead(t), 300.0f, 0.01f) << "as far ahead of its spot as the runner is from it";
  EXPECT_EQ(MovingObstacles::Instance().activeTrains.size(), 1u);
  for (float d : {200.0f, 75.0f, 0.0f, -40.0f}) {
    RunnerAt(d, t);
    EXPECT_NEAR(BodyAhead(t), d, 0.01f) << d;
  }
  t->speed = 2.0f;
  RunnerAt(50.0f, t);
  EXPECT_NEAR(BodyAhead(t), 100.0f, 0.01f);
  TrackObject::For(t->gameObject())->Deactivate();
  EXPECT_TRUE(MovingObstacles::Instance().activeTrains.empty());
  EXPECT_FLOAT_EQ(t->train->localPosition().y, -100.0f);
}

TEST_F(MovingFixture, AStoppingTrainReachesItsSpotStopDistanceEarlyAndStaysThere) {
  MovingTrain* t = MakeTrain(MovingTrain::Direction::vertical, 300.0f);
  t->willStop = true;
  t->stopDistance = 100.0f;
  TrackObject::For(t->gameObject())->Activate();
  EXPECT_NEAR(BodyAhead(t), 200.0f, 0.01f);
  ASSERT_TRUE(t->trainPassSource->isPlaying());
  RunnerAt(150.0f, t);
  EXPECT_NEAR(BodyAhead(t), 50.0f, 0.01f);
  RunnerAt(100.0f, t);
  RunnerAt(99.0f, t);
  EXPECT_NEAR(BodyAhead(t), 0.0f, 0.01f);
  EXPECT_TRUE(t->stopped);
  EXPECT_FALSE(t->trainPassSource->isPlaying()) << "the pass sound stops with the train";
  RunnerAt(20.0f, t);
  EXPECT_NEAR(BodyAhead(t), 0.0f, 0.01f) << "and it stays at its spot";
}

TEST_F(MovingFixture, AnAcrossTrainMeasuresAlongItsSideAxis) {
  // Facing left (yaw -90): its right is the track's forward, so it comes in
  // from the left as the runner closes in.
  MovingTrain* ltr = MakeTrain(MovingTrain::Direction::acrossLTR, 120.0f, -90.0f);
  TrackObject::For(ltr->gameObject())->Activate();
  EXPECT_NEAR(BodyAhead(ltr), 120.0f, 0.01f);
  EXPECT_LT(ltr->train->position().x, ltr->transform()->position().x - 100.0f) << "out on the left";
  RunnerAt(30.0f, ltr);
  EXPECT_NEAR(BodyAhead(ltr), 30.0f, 0.01f);
  MovingTrain* rtl = MakeTrain(MovingTrain::Direction::acrossRTL, 120.0f, 90.0f);
  TrackObject::For(rtl->gameObject())->Activate();
  EXPECT_GT(rtl->train->position().x, rtl->transform()->position().x + 100.0f) << "out on the right";
}

TEST_F(MovingFixture, AtADeathTheNearTrainsAndCoinsRunOnByTimeAndTheFarOnesStayTied) {
  StartRunning();
  MovingTrain* near = MakeTrain(MovingTrain::Direction::vertical, 75.0f);   // body 150 ahead
  MovingTrain* far = MakeTrain(MovingTrain::Direction::vertical, 170.0f);   // body 340 ahead
  for (MovingTrain* t : {near, far}) TrackObject::For(t->gameObject())->Activate();
  engine::GameObject* row = e.scene().CreateObject("MovingCoin");
  row->SetActive(false);
  e.scene().CreateObject("Row", row->transform());
  row->transform()->SetPosition(Runner() + engine::Vec3(0.0f, 0.0f, 60.0f));
  auto* coins = row->AddComponent<MovingCoin>();
  row->SetActive(true);
  TrackObject::For(row)->Activate();
  EXPECT_NEAR(coins->coin->localPosition().z, 60.0f, 0.5f);
  MovingTrain::ActivateAutoPilot();
  MovingCoin::ActivateAutoPilot();
  EXPECT_TRUE(near->autoPilot);
  EXPECT_FALSE(far->autoPilot);
  EXPECT_TRUE(coins->autoPilot);
  float before = BodyAhead(near);
  game->currentSpeed = 120.0f;
  near->Update();
  EXPECT_NEAR(BodyAhead(near), before - 120.0f * e.time().deltaTime(), 0.01f);
  // A new activation takes the train back to the runner's distance.
  TrackObject::For(near->gameObject())->Activate();
  EXPECT_FALSE(near->autoPilot);
}

TEST(MovingTrainProof, TheProofFollowsTheTrainsMotion) {
  struct Case {
    const char* name;
    const char* rows;
    bool passable;
  };
  const Case cases[] = {
      {"one oncoming train", R"([{"z": 150, "train": "vertical", "lane": 1}])", true},
      {"oncoming trains in every lane",
       R"([{"z": 150, "train": "vertical", "lane": 0}, {"z": 150, "train": "vertical", "lane": 1},
           {"z": 150, "train": "vertical", "lane": 2}])",
       false},
      // Standing at its spot the train would block lane 0 up to 182; moving
      // at twice the runner's speed it has passed by 128, so lane 0 is free
      // again before the walls.
      {"a fast train clears its lane before the walls",
       R"([{"z": 100, "train": "vertical", "lane": 0, "speed": 2}, {"z": 185, "row": ". W W"}])", true},
      {"the same train stopping does not",
       R"([{"z": 100, "train": "vertical", "lane": 0, "speed": 2, "willStop": true}, {"z": 185, "row": ". W W"}])",
       false},
      {"a crossing train stopping over two lanes", R"([{"z": 160, "train": "acrossLTR", "blocks": 2}])", true},
      {"crossing trains from both sides leave no lane",
       R"([{"z": 160, "train": "acrossLTR", "blocks": 2}, {"z": 160, "train": "acrossRTL", "blocks": 1}])", false},
      {"a crossing train that has passed", R"([{"z": 160, "train": "acrossRTL", "speed": 3}])", true},
  };
  for (const Case& c : cases) {
    TrackWorld world;
    TrackPiece* piece = world.BuildOne(std::string("{\"name\": \"Case\", \"type\": \"ZForestStaight\", \"length\": 340, "
                                                   "\"rows\": ") + c.rows + "}");
    ASSERT_NE(piece, nullptr) << c.name;
    SolverResult r = PassabilitySolver().Check(*piece);
    std::string why;
    for (const std::string& p : r.problems) why += "\n  " + p;
    EXPECT_EQ(r.passable, c.passable) << c.name << why;
  }
}

}  // namespace

TEST(MovingTrainProof, AJetpackLandingIsProvedForTheFallAndTheTouchDown) {
  struct Case {
    const char* name;
    const char* rows;
    bool passable;
  };
  const Case cases[] = {
      {"a clear landing", R"([{"z": 200, "row": "J . J"}])", true},
      // A ground runner steps round a wall in one lane; one coming down in it cannot.
      {"a wall where the runner comes down", R"([{"z": 40, "row": "W . ."}])", false},
      {"walls right after the touch-down in two lanes", R"([{"z": 140, "row": "W W ."}])", false},
  };
  for (const Case& c : cases) {
    TrackWorld world;
    TrackPiece* piece = world.BuildOne(std::string("{\"name\": \"Case\", \"type\": \"ForestJetpackLanding\", "
                                                   "\"length\": 300, \"rows\": ") + c.rows + "}");
    ASSERT_NE(piece, nullptr) << c.name;
    SolverResult r = PassabilitySolver().Check(*piece);
    std::string why;
    for (const std::string& p : r.problems) why += "\n  " + p;
    EXPECT_EQ(r.passable, c.passable) << c.name << why;
  }
}
