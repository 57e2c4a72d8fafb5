// The human bot knows an obstacle only once the camera has shown it and a
// reaction time has passed, and now and then swipes late.
#include "TestEngine.h"
#include "app/HumanPlay.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

// Puts a camera at the origin and box colliders around it, wraps the colliders in a hand-made
// corridor and passes that to HumanPlay::Limit, which takes out the boxes the bot cannot know yet.
// The tests look at which boxes are left. The engine is never stepped: time is only the frame
// number and dt handed to Limit, so a test can skip ahead by raising the number.
struct Sight : ::testing::Test {
  engine::Engine e{testing_support::TestOptions()};
  engine::Camera* camera = nullptr;
  Sight() {
    engine::GameObject* cam = e.scene().CreateObject("Camera");
    camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 60.0f;  // looking down +z from the origin
  }
  engine::Collider* Block(const char* name, engine::Vec3 at) {
    engine::GameObject* go = e.scene().CreateObject(name);
    go->transform()->SetPosition(at);
    return go->AddComponent<engine::BoxCollider>();
  }
  // One leg with a box per collider, as the corridor builder makes them.
  bot::Corridor Ahead(const std::vector<engine::Collider*>& colliders) {
    bot::Corridor c;
    c.legs.emplace_back();
    for (engine::Collider* k : colliders) {
      float z = k->transform()->position().z;
      // Only z is read from the collider: one at z 200 gives a box from 198 to 202 along the leg,
      // while the span across stays -2 to 2 even for a block far to the side.
      c.legs[0].boxes.push_back({z - 2.0f, z + 2.0f, -2.0f, 2.0f, 0.0f, 4.0f, bot::BoxKind::Deadly, k, nullptr});
    }
    return c;
  }
};

}  // namespace

TEST_F(Sight, AnObstacleCountsOnlyInViewAndAReactionTimeAfterItWasFirstSeen) {
  engine::Collider* ahead = Block("ahead", {0.0f, 0.0f, 200.0f});
  engine::Collider* behind = Block("behind", {0.0f, 0.0f, -50.0f});
  // At z 100 half of a 60 degree view reaches about 58 units (100 * tan 30), so x 400 is well
  // outside the picture.
  engine::Collider* aside = Block("aside", {400.0f, 0.0f, 100.0f});
  engine::Collider* far = Block("far", {0.0f, 0.0f, 900.0f});
  bot::HumanPlay human(7);
  const float dt = 1.0f / 60.0f;
  long firstKnown = -1;
  for (long frame = 0; frame < 60; ++frame) {
    // Limit removes boxes from the corridor it is given, so each frame needs a full one.
    bot::Corridor c = Ahead({ahead, behind, aside, far});
    human.Limit(e, *camera, c, frame, dt);
    for (const bot::Box& b : c.legs[0].boxes) {
      EXPECT_EQ(b.collider, ahead) << "only what is in the picture and out of the haze, frame " << frame;
      if (firstKnown < 0) firstKnown = frame;
    }
  }
  const bot::HumanTraits& t = human.traits();
  ASSERT_GE(firstKnown, 0);
  // Frames are whole steps, so the measured time may miss the drawn reaction by up to one dt.
  EXPECT_GE(firstKnown * dt, t.reactionMin - dt);
  EXPECT_LE(firstKnown * dt, t.reactionMax + dt);
}

TEST_F(Sight, ReactionsSpreadAroundAThirdOfASecondAndSomeSwipesComeLate) {
  bot::HumanPlay human(11);
  std::vector<float> r(2000);
  for (float& x : r) x = human.DrawReaction();
  float mean = std::accumulate(r.begin(), r.end(), 0.0f) / static_cast<float>(r.size());
  EXPECT_NEAR(mean, 0.30f, 0.02f);
  auto [lo, hi] = std::minmax_element(r.begin(), r.end());
  EXPECT_GE(*lo, human.traits().reactionMin);
  EXPECT_LE(*hi, human.traits().reactionMax);
  EXPECT_GT(*hi - *lo, 0.15f) << "not one fixed delay";

  int late = 0;
  for (long f = 0; f < 5000; ++f) {
    long at = human.WhenSwiped(f);
    // The answer is the frame to act on: f itself when on time, a later one when the swipe is
    // late.
    EXPECT_GE(at, f);
    if (at > f) {
      ++late;
      EXPECT_LE(at - f, human.traits().lateFramesMax);
    }
  }
  // The margin is 75 swipes of 5000, more than two standard deviations at any chance.
  EXPECT_NEAR(late / 5000.0f, human.traits().mistimeChance, 0.015f);

  // The same seed plays the same person.
  bot::HumanPlay a(3), b(3);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(a.DrawReaction(), b.DrawReaction());
}

TEST_F(Sight, AnObstacleGoneForAWhileIsANewSightingWhenItComesBack) {
  // Pieces are recycled: the same collider further on is met afresh.
  engine::Collider* ahead = Block("ahead", {0.0f, 0.0f, 200.0f});
  bot::HumanPlay human(5);
  const float dt = 1.0f / 60.0f;
  long frame = 0;
  auto known = [&] {
    bot::Corridor c = Ahead({ahead});
    human.Limit(e, *camera, c, frame, dt);
    return !c.legs[0].boxes.empty();
  };
  while (!known()) ++frame;
  // Two seconds pass without a call to Limit, so only the jump in frame numbers tells the bot that
  // the block was gone.
  frame += 120;  // off the corridor meanwhile
  EXPECT_FALSE(known()) << "seen again: a reaction time again";
}
