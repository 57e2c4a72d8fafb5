/*
 * Checks which children the randomizers keep and how the pass over a piece switches objects on bit
 * by bit. The single randomizers are called directly and hand back their choice in a list, while
 * the pass is a routine that the test steps by hand to see the state after each frame. The
 * remaining tests cover objects that the pass must leave alone and a placeholder that borrows its
 * object from a pool.
 */
#include "TrackFixture.h"

#include "engine/Log.h"
#include "track/ObjPlaceholder.h"
#include "track/Randomizer.h"
#include "track/SpawnUpgrade.h"

using engine::GameObject;

namespace {

// The children are only created under the parent; a randomizer that is to choose among them must
// still be given the list.
std::vector<GameObject*> Children(TrackWorld& world, GameObject* parent, int n) {
  std::vector<GameObject*> out;
  for (int i = 0; i < n; ++i) out.push_back(world.engine().scene().CreateObject("c" + std::to_string(i), parent->transform()));
  return out;
}

}  // namespace

TEST(RandomizerHold, PatternBands) {
  // The band is z divided by 3000, rounded down, and wraps after the 21 pattern entries. Band 6
  // names child 5 and band 21 starts again with child 0. For z -1 the band is -1, which wraps to
  // the last entry, child 3; rounding towards zero would wrongly give child 0.
  struct Case {
    float z;
    int child;
  };
  // Bands of 3000; the pattern is 0 1 2 3 0 4 5 1 0 2 4 1 3 2 0 5 1 0 3 1 3.
  const Case cases[] = {{0.0f, 0},    {2999.0f, 0}, {3000.0f, 1},  {4 * 3000.0f + 1.0f, 0}, {6 * 3000.0f, 5},
                        {21 * 3000.0f, 0}, {22 * 3000.0f, 1}, {-1.0f, 3}};
  for (const Case& c : cases) {
    TrackWorld world;
    GameObject* g = world.engine().scene().CreateObject("hold");
    auto* hold = g->AddComponent<RandomizerHold>();
    hold->children = Children(world, g, 6);
    // The position must be set before the call, because the choice depends on z alone and not on
    // chance.
    g->transform()->SetPosition({0.0f, 0.0f, c.z});
    std::vector<GameObject*> kept;
    hold->PerformRandomizer(kept);
    ASSERT_EQ(kept.size(), 1u) << c.z;
    EXPECT_EQ(kept[0], hold->children[static_cast<size_t>(c.child)]) << "z " << c.z;
    for (GameObject* child : hold->children)
      if (child != kept[0]) {
        EXPECT_FALSE(child->activeSelf());
      }
  }
}

// With nothing to choose from, a randomizer logs the reason and adds nothing to the list, so the
// caller never receives a null object.
TEST(Randomizer, EmptyOrShortListsKeepSafeChoices) {
  TrackWorld world;
  engine::LogCapture log;
  std::vector<GameObject*> kept;
  GameObject* one = world.engine().scene().CreateObject("one");
  one->AddComponent<RandomizerOne>()->PerformRandomizer(kept);
  GameObject* target = world.engine().scene().CreateObject("target");
  target->AddComponent<RandomizerTarget>()->PerformRandomizer(kept);
  GameObject* empty = world.engine().scene().CreateObject("hold");
  empty->AddComponent<RandomizerHold>()->PerformRandomizer(kept);
  EXPECT_TRUE(kept.empty());
  EXPECT_TRUE(log.Contains("has no children"));
  EXPECT_TRUE(log.Contains("has no targets"));
  // Three children where the pattern names child 4 (band 5): it wraps to child 1.
  GameObject* g = world.engine().scene().CreateObject("short");
  auto* hold = g->AddComponent<RandomizerHold>();
  hold->children = Children(world, g, 3);
  g->transform()->SetPosition({0.0f, 0.0f, 5 * 3000.0f});
  hold->PerformRandomizer(kept);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0], hold->children[1]);
  // The highest child named in the pattern is 5, so a full list needs six.
  EXPECT_TRUE(log.Contains("fewer than the pattern's 6"));
}

TEST(RandomizerPass, NineObjectsOverThreeFramesNoReviveHideFirst) {
  TrackWorld world;
  GameObject* root = world.engine().scene().CreateObject("root");
  std::vector<GameObject*> kids = Children(world, root, 8);
  for (size_t i = 0; i < kids.size(); ++i) {
    // The children stand 10 units apart in index order, which makes the order by distance
    // predictable: without the special layer, children 6 and 7 would be among the last.
    kids[i]->transform()->SetLocalPosition({0.0f, 0.0f, 10.0f * static_cast<float>(i)});
    kids[i]->SetActive(false);
  }
  kids[6]->SetLayer(16);  // far away, but on the layer that goes first
  kids[7]->SetLayer(16);
  engine::Routine pass = world.track().PerformRecursiveRandomizer(root, true);
  // Counts the children only, so the root does not appear in the numbers.
  auto activeCount = [&] {
    int n = 0;
    for (GameObject* k : kids) n += k->activeSelf() ? 1 : 0;
    return n;
  };
  // The root is the ninth object: it is recorded too (already on).
  ASSERT_TRUE(pass.Step());
  // The counts 3, 7 and 8 mean that 3, 4 and 1 children come on per step. With the root taken in
  // the first step, the nine objects are handled as 4, 4 and 1.
  EXPECT_EQ(activeCount(), 3);
  EXPECT_TRUE(kids[6]->activeSelf());
  EXPECT_TRUE(kids[7]->activeSelf());
  EXPECT_TRUE(kids[0]->activeSelf());
  EXPECT_FALSE(kids[2]->activeSelf());
  ASSERT_TRUE(pass.Step());
  EXPECT_EQ(activeCount(), 7);
  // False means that the routine has ended, not that the step did nothing: the last child is
  // switched on during this very call.
  EXPECT_FALSE(pass.Step());
  EXPECT_EQ(activeCount(), 8);
}

TEST(RandomizerPass, PowerUpSlotsAreLeftToTheSpawner) {
  TrackWorld world;
  GameObject* root = world.engine().scene().CreateObject("root");
  GameObject* slot = world.engine().scene().CreateObject("slot", root->transform());
  auto* spawn = slot->AddComponent<SpawnUpgrade>();
  spawn->shield = world.engine().scene().CreateObject("shield", slot->transform());
  spawn->gem = world.engine().scene().CreateObject("gem", slot->transform());
  spawn->InitializeRandomizer();
  engine::Routine pass = world.track().PerformRecursiveRandomizer(root, true);
  // The pass is run to its end, so a pickup switched on in any of its steps would be noticed.
  while (pass.Step()) {
  }
  // The spawner (showing nothing until power-ups exist) decides; the pass
  // switches on neither the slot's pickups nor anything below it.
  EXPECT_FALSE(spawn->shield->activeSelf());
  EXPECT_FALSE(spawn->gem->activeSelf());
}

TEST(ObjPlaceholder, ASecondActivationDoesNotLeakThePoolObject) {
  TrackWorld world;
  engine::Pool* pool = world.engine().pools().GetPool("Coin");
  GameObject* g = world.engine().scene().CreateObject("spot");
  auto* spot = g->AddComponent<ObjPlaceholder>();
  spot->Create();
  TrackObject* to = g->GetComponent<TrackObject>();
  to->Activate();
  // Activated again without a Deactivate in between. Taking a second coin here would overwrite the
  // pointer to the first, which could then no longer be given back, and the pool would count 2.
  to->Activate();
  EXPECT_EQ(pool->spawnedCount(), 1);
  ASSERT_NE(spot->obj, nullptr);
  EXPECT_EQ(spot->obj->transform()->parent(), g->transform());
  to->Deactivate();
  EXPECT_EQ(pool->spawnedCount(), 0);
  // The pointer is cleared along with the return, since the pool may hand the same object to
  // another spot.
  EXPECT_EQ(spot->obj, nullptr);
}
