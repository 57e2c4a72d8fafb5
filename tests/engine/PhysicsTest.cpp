/*
 * Checks the physics part of the engine from outside: trigger contacts, ray casts,
 * CharacterController movement and box queries. Each test builds a scene, mostly through the
 * fixture's Box and Mover helpers, then changes transforms or switches and looks at the outcome.
 * Contact callbacks write into one log owned by the fixture, which Taken sorts and empties between
 * checks. New trigger contacts are checked after a frame has run, whereas controller moves, ray
 * casts and bounds queries are called directly and answer at once.
 */
#include "engine/Engine.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Writes a contact as receiver, sign, other: "coin+runner" means coin was told that runner
// entered, "coin-runner" that it left. One touch between two logged objects therefore gives two
// entries.
class ContactLog : public Component {
 public:
  // Points at the fixture's vector and does not own it. The callbacks use it unchecked, so it has
  // to be set straight after AddComponent, before a frame can report a contact.
  std::vector<std::string>* log = nullptr;
  void OnTriggerEnter(Collider* other) override { log->push_back(gameObject()->name() + "+" + other->gameObject()->name()); }
  void OnTriggerExit(Collider* other) override { log->push_back(gameObject()->name() + "-" + other->gameObject()->name()); }
};

// Keeps names in the order the hits arrive, so back() is the latest thing the controller ran into.
class HitLog : public Component {
 public:
  std::vector<std::string> hits;
  void OnControllerColliderHit(const ControllerColliderHit& h) override { hits.push_back(h.gameObject->name()); }
};

struct PhysicsFixture : ::testing::Test {
  Engine e{testing_support::TestOptions()};
  std::vector<std::string> log;

  // Both sides hear of a contact; the order between them is not promised.
  std::vector<std::string> Taken() {
    // Copied before the clear, so the next check sees only what came after this one. Expected
    // lists must be written in sorted order, "coin+runner" before "runner+coin".
    std::vector<std::string> out = log;
    std::sort(out.begin(), out.end());
    log.clear();
    return out;
  }

  // Makes a box without a Rigidbody, centred on pos: a size of 2 reaches 1 to each side.
  GameObject* Box(const std::string& name, Vec3 pos, Vec3 size, bool trigger) {
    GameObject* go = e.scene().CreateObject(name);
    go->transform()->SetPosition(pos);
    auto* b = go->AddComponent<BoxCollider>();
    b->SetSize(size);
    b->SetTrigger(trigger);
    go->AddComponent<ContactLog>()->log = &log;
    return go;
  }
  // The Rigidbody is what sets this apart from Box: overlapping boxes without one stay silent,
  // while a mover and a box report each other.
  GameObject* Mover(const std::string& name, Vec3 pos) {
    GameObject* go = e.scene().CreateObject(name);
    go->transform()->SetPosition(pos);
    go->AddComponent<Rigidbody>();
    auto* c = go->AddComponent<CapsuleCollider>();
    c->SetRadius(1.0f);
    c->SetHeight(4.0f);
    c->SetTrigger(true);
    go->AddComponent<ContactLog>()->log = &log;
    return go;
  }
};

}  // namespace

TEST_F(PhysicsFixture, TriggerEnterAndExitReachBothSidesIncludingOnDisableAndDeactivate) {
  // The coin covers z 9 to 11 and the wall 19 to 21. With its radius of 1 the runner is clear of
  // both at 0, meets only the coin at 10 and only the wall at 20.
  GameObject* coin = Box("coin", {0, 0, 10}, {2, 2, 2}, true);
  GameObject* wall = Box("wall", {0, 0, 20}, {2, 2, 2}, true);
  GameObject* runner = Mover("runner", {0, 0, 0});
  testing_support::Frames(e, 1);
  EXPECT_TRUE(log.empty());
  runner->transform()->SetPosition({0, 0, 10});
  testing_support::Frames(e, 1);
  EXPECT_EQ(Taken(), (std::vector<std::string>{"coin+runner", "runner+coin"}));
  testing_support::Frames(e, 3);
  EXPECT_TRUE(log.empty());  // staying inside raises nothing more
  coin->GetComponent<BoxCollider>()->SetEnabled(false);  // exit at once on disable
  EXPECT_EQ(Taken(), (std::vector<std::string>{"coin-runner", "runner-coin"}));
  runner->transform()->SetPosition({0, 0, 20});
  testing_support::Frames(e, 1);
  EXPECT_EQ(Taken(), (std::vector<std::string>{"runner+wall", "wall+runner"}));
  wall->SetActive(false);  // exits reach the deactivated side too: it learns the contact is over
  EXPECT_EQ(Taken(), (std::vector<std::string>{"runner-wall", "wall-runner"}));
  // The runner has not moved since the wall went off, so the overlap has to be found again and
  // raise a fresh enter, not be taken for a contact already reported.
  wall->SetActive(true);
  testing_support::Frames(e, 1);
  EXPECT_EQ(Taken(), (std::vector<std::string>{"runner+wall", "wall+runner"}));
  runner->transform()->SetPosition({0, 0, 100});  // teleported away
  testing_support::Frames(e, 1);
  EXPECT_EQ(Taken(), (std::vector<std::string>{"runner-wall", "wall-runner"}));
}

TEST_F(PhysicsFixture, StaticTriggersDoNotTouchEachOther) {
  // On x the boxes cover -2 to 2 and -1 to 3, so they do overlap; the silence comes from neither
  // having a Rigidbody.
  Box("a", {0, 0, 0}, {4, 4, 4}, true);
  Box("b", {1, 0, 0}, {4, 4, 4}, true);
  testing_support::Frames(e, 2);
  EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsFixture, RayCastHonoursLayerMaskAndTriggers) {
  GameObject* low = Box("low", {0, 0, 0}, {10, 2, 10}, false);
  // This box is the nearer one and is both on another layer and a trigger, so either filter alone
  // must let the ray through to the one below.
  GameObject* high = Box("high", {0, 10, 0}, {10, 2, 10}, true);
  int hit = LayerMask::NameToLayer("Hit");
  high->SetLayer(hit);
  RaycastHit h;
  ASSERT_TRUE(e.physics().Raycast({0, 50, 0}, kDown, h, 100.0f));
  EXPECT_EQ(h.collider->gameObject(), high);
  // The box is centred at y = 10 and 2 high, so its top is at 11, and 50 - 11 = 39. That also
  // makes the later ray of length 30 fall short.
  EXPECT_NEAR(h.distance, 39.0f, 1e-3f);
  EXPECT_NEAR(h.normal.y, 1.0f, 1e-5f);
  // Bit 0 is the default layer, where the lower box was left.
  ASSERT_TRUE(e.physics().Raycast({0, 50, 0}, kDown, h, 100.0f, 1 << 0));
  EXPECT_EQ(h.collider->gameObject(), low);
  ASSERT_TRUE(e.physics().Raycast({0, 50, 0}, kDown, h, 100.0f, Physics::kAllLayers, QueryTriggers::Ignore));
  EXPECT_EQ(h.collider->gameObject(), low);
  EXPECT_FALSE(e.physics().Raycast({0, 50, 0}, kDown, h, 30.0f));  // too short
  EXPECT_FALSE(e.physics().Raycast({0, 50, 0}, kUp, h, 100.0f));
  // The same mask found this box above, so the miss can only come from the deactivation.
  low->SetActive(false);
  EXPECT_FALSE(e.physics().Raycast({0, 50, 0}, kDown, h, 100.0f, 1 << 0));
}

TEST_F(PhysicsFixture, ControllerLandsOnGroundAndSlidesAlongAWall) {
  Box("ground", {0, -1, 0}, {200, 2, 200}, false);
  GameObject* wall = Box("wall", {5, 5, 0}, {2, 10, 200}, false);
  GameObject* runner = e.scene().CreateObject("runner");
  runner->transform()->SetPosition({0, 3, 0});
  auto* cc = runner->AddComponent<CharacterController>();
  cc->SetRadius(1.0f);
  cc->SetHeight(4.0f);
  // Half the height, which puts the capsule's bottom at the object's origin: position().y is then
  // the height of the feet. From 3 the first move ends at 2.5, still in the air; the second asks
  // for -2.5 and is stopped by the ground's top at 0.
  cc->SetCenter({0, 2, 0});
  auto* hits = runner->AddComponent<HitLog>();
  cc->Move({0, -0.5f, 0});
  EXPECT_FALSE(cc->isGrounded());
  cc->Move({0, -5.0f, 0});
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(runner->transform()->position().y, 0.0f, 0.05f);
  ASSERT_FALSE(hits->hits.empty());
  EXPECT_EQ(hits->hits.back(), "ground");
  // Diagonal move into the wall: x is stopped at the wall, z keeps going.
  hits->hits.clear();
  // The small downward part presses the runner onto the ground, so this move meets ground and wall
  // together. The wall's face is at x = 4, which holds the centre at 3 although 6 was asked for.
  CollisionFlags f = cc->Move({6.0f, -0.1f, 6.0f});
  EXPECT_TRUE(HasFlag(f, CollisionFlags::Sides));
  EXPECT_TRUE(cc->isGrounded());
  Vec3 p = runner->transform()->position();
  EXPECT_NEAR(p.x, 5.0f - 1.0f - 1.0f, 0.05f);  // wall face minus radius
  EXPECT_NEAR(p.z, 6.0f, 0.05f);
  EXPECT_NE(std::find(hits->hits.begin(), hits->hits.end(), "wall"), hits->hits.end());
  (void)wall;
}

TEST_F(PhysicsFixture, ControllerClimbsAStepBelowStepOffsetButNotAHigherOne) {
  Box("ground", {0, -1, 0}, {200, 2, 400}, false);
  // Its top is at 0.5, just under the stepOffset of 0.6, and it covers z 8 to 12.
  Box("kerb", {0, 0.25f, 10}, {20, 0.5f, 4}, false);
  Box("block", {0, 1.5f, 30}, {20, 3.0f, 4}, false);
  GameObject* runner = e.scene().CreateObject("runner");
  auto* cc = runner->AddComponent<CharacterController>();
  cc->SetRadius(1.0f);
  cc->SetHeight(4.0f);
  cc->SetCenter({0, 2, 0});
  cc->stepOffset = 0.6f;
  // Forty moves ask for 20 along z in all, enough to pass the kerb's far edge. The downward part
  // brings the runner back to the ground behind it.
  for (int i = 0; i < 40; ++i) cc->Move({0, -0.2f, 0.5f});
  Vec3 p = runner->transform()->position();
  EXPECT_GT(p.z, 12.0f);  // went over the kerb
  EXPECT_LT(p.z, 30.0f - 2.0f - 1.0f + 0.05f);  // stopped at the block
  EXPECT_NEAR(p.y, 0.0f, 0.6f);
}

TEST_F(PhysicsFixture, DisabledControllerDoesNotMove) {
  GameObject* runner = e.scene().CreateObject("runner");
  auto* cc = runner->AddComponent<CharacterController>();
  cc->SetEnabled(false);
  cc->Move({0, 0, 10});
  // Compared exactly, without a tolerance: a disabled controller must not touch the position at
  // all.
  EXPECT_EQ(runner->transform()->position().z, 0.0f);
}

TEST_F(PhysicsFixture, QueriesFindExactlyTheLiveCollidersThroughMovesAndSwitchesInSharedCells) {
  // Boxes crowded into a few cells, each spanning several, switched off and
  // on and moved in a shuffled order, often several times between queries:
  // the grid's bookkeeping of who sits where must never lose one or keep a
  // ghost of one.
  std::mt19937 rng(11);
  auto coord = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  std::vector<GameObject*> boxes;
  for (int i = 0; i < 40; ++i)
    boxes.push_back(Box("b" + std::to_string(i), {coord(0, 48), coord(0, 16), coord(0, 48)},
                        {coord(1, 20), coord(1, 20), coord(1, 20)}, i % 2 == 0));
  // The first probe holds every place a box can reach: centres from 0 to 48 and half sizes up to
  // 10 give -10 to 58. The other two cut through the crowd.
  const Bounds probes[] = {Bounds::FromMinMax(Vec3(-10.0f), Vec3(70.0f)),
                           Bounds::FromMinMax(Vec3(0.0f), Vec3(16.0f)),
                           Bounds::FromMinMax(Vec3(20.0f, 0.0f, 30.0f), Vec3(40.0f, 10.0f, 50.0f))};
  // No frame runs inside this loop, so each switch or move must show in the next query by itself.
  for (int step = 0; step < 400; ++step) {
    GameObject* go = boxes[std::uniform_int_distribution<size_t>(0, boxes.size() - 1)(rng)];
    switch (step % 3) {
      case 0: go->SetActive(!go->activeSelf()); break;
      case 1: go->transform()->SetPosition({coord(0, 48), coord(0, 16), coord(0, 48)}); break;
      case 2: go->GetComponent<BoxCollider>()->SetEnabled(!go->GetComponent<BoxCollider>()->enabled()); break;
    }
    // Queries follow every fourth step only, letting four changes pile up before the grid is
    // asked.
    if (step % 4 != 3) continue;
    for (const Bounds& probe : probes) {
      std::vector<Collider*> found;
      // Triggers are included because every other box is one and the expected list does not tell
      // them apart.
      e.physics().QueryBounds(probe, found, QueryTriggers::Collide);
      std::vector<Collider*> expected;
      for (GameObject* b : boxes) {
        auto* c = b->GetComponent<BoxCollider>();
        if (c->isActiveAndEnabled() && c->bounds().Intersects(probe)) expected.push_back(c);
      }
      // Sorted because only membership matters. The lists are compared whole, so a box reported
      // twice, once for each of two cells, would fail too.
      std::sort(found.begin(), found.end());
      std::sort(expected.begin(), expected.end());
      ASSERT_EQ(found, expected) << "after step " << step;
    }
  }
  for (GameObject* b : boxes) e.scene().Destroy(b);
  e.Frame(1.0 / 60.0);
  // Boxes that were disabled or inactive when destroyed must leave the count as well.
  EXPECT_EQ(e.physics().ColliderCount(), 0u);
}
