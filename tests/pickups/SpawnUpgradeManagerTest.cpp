// The power-up spawner's rules over track distance: the quiet start, the
// spacing, each kind's own distance, a due letter, tunnels and sprints, and
// the weighted draw at its boundaries.
#include "TestEngine.h"
#include "engine/GameObject.h"
#include "pickups/SpawnUpgradeManager.h"
#include "pickups/Upgrades.h"
#include "profile/PlayerInfo.h"
#include "progression/DailyLetterPickupManager.h"
#include "track/SpawnUpgrade.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Distances are passed to the spawner in engine units, so 250 m is 2000.
constexpr float kM = 8.0f;  // engine units per metre

struct SpawnerTest : ::testing::Test {
  engine::Engine e{testing_support::TestOptions()};
  SpawnUpgradeManager m;
  bool sprinting = false;

  // A catalogue with the given weights and minimum metres by kind.
  void Catalogue(const std::vector<std::tuple<const char*, int, int>>& kinds) {
    // Each kind's figures are stored as JSON text inside a string, so they are dumped once alone
    // and once more with the whole document.
    nlohmann::json doc = nlohmann::json::object();
    for (auto [name, weight, metres] : kinds)
      doc[name] = nlohmann::json{{"spawnProbability", weight}, {"minimumMeters", metres}}.dump();
    Upgrades u;
    u.LoadText(doc.dump());
    m.Configure(u);
    // The callback reads `sprinting` at the time of the call, so a test can flip it after the
    // catalogue is set up.
    m.isInSprintMode = [this] { return sprinting; };
    m.Restart();
  }
};

// With only one kind in the catalogue the draw has a single possible result, so each answer
// depends on distance alone.
TEST_F(SpawnerTest, NothingBefore250MetresThenSpawnsAtLeast300MetresApart) {
  Catalogue({{"shield", 10, 0}});
  EXPECT_EQ(m.Choose(249.0f * kM, true), PropType::_notset);
  EXPECT_EQ(m.Choose(250.0f * kM, true), PropType::_notset) << "beyond 250 m, not at it";
  EXPECT_EQ(m.Choose(251.0f * kM, true), PropType::shield);
  // The spawn at 251 m closes the track up to 551 m: 550 is refused and 552 accepted.
  EXPECT_EQ(m.Choose(550.0f * kM, true), PropType::_notset);
  EXPECT_EQ(m.Choose(552.0f * kM, true), PropType::shield);
  m.Restart();
  // Without the restart the spawn at 552 m would have blocked everything up to 852 m.
  EXPECT_EQ(m.Choose(300.0f * kM, true), PropType::shield) << "a new run starts over";
}

// A kind's own distance is counted from its last spawn, not from the start of the run: the shield
// may appear at 260 m although its minimum is 1000.
TEST_F(SpawnerTest, AKindWaitsItsOwnMetresEvenWithTheLargestWeight) {
  Catalogue({{"shield", 1000, 1000}, {"coinmagnet", 1, 0}});
  EXPECT_EQ(m.Choose(260.0f * kM, true), PropType::shield);
  EXPECT_EQ(m.Choose(600.0f * kM, true), PropType::coinmagnet);
  EXPECT_EQ(m.Choose(1000.0f * kM, true), PropType::coinmagnet);
  // The shield is due again from 1260 m, but the magnet at 1000 m holds back every spawn until
  // 1300 m, hence 1301.
  EXPECT_EQ(m.Choose(1301.0f * kM, true), PropType::shield) << "1000 m after its last spawn";
}

TEST_F(SpawnerTest, AllZeroWeightsSpawnNothingButStillAdvanceTheSpacing) {
  Catalogue({{"shield", 0, 0}, {"coinmagnet", 0, 0}});
  EXPECT_EQ(m.Choose(260.0f * kM, true), PropType::_notset);
  // In units this is 2080 + 2400 = 4480, the same step a successful spawn makes.
  EXPECT_FLOAT_EQ(m.spawnZ, 260.0f * kM + 300.0f * kM);
}

// The calls lie 340 m and 400 m apart, past the 300 m spacing that even an empty choice uses up.
// The refusals therefore come from the flag argument and the sprint, not from the distance.
TEST_F(SpawnerTest, NoSprintInATunnelOrDuringASprintAndItComesBackAfter) {
  Catalogue({{"sprint", 10, 0}});
  EXPECT_EQ(m.Choose(260.0f * kM, false), PropType::_notset);
  sprinting = true;
  EXPECT_EQ(m.Choose(600.0f * kM, true), PropType::_notset);
  sprinting = false;
  EXPECT_EQ(m.Choose(1000.0f * kM, true), PropType::sprint);
}

// The letter's catalogue weight is 0; while one is due it takes part with `kDueLetterWeight`
// instead. Each of the other weights fits a signed 32-bit integer, but their sum of 4000000000
// does not.
TEST_F(SpawnerTest, ADueLetterWinsAndTheWeightsSumPast32Bits) {
  Catalogue({{"letters", 0, 0}, {"shield", 2000000000, 0}, {"coinmagnet", 2000000000, 0}});
  PlayerInfo::Instance().InitDailyWord("RUN", 3600);
  DailyLetterPickupManager::Instance().UpdateLetter();  // the spawner offers the letter the manager holds
  // The total passes 2^31; the draw sees every candidate's share.
  std::vector<int64_t> totals;
  // A draw is a number from 1 to the total, both included. Returning 1 picks the first share,
  // which is the letter's.
  m.draw = [&](int64_t total) {
    totals.push_back(total);
    return int64_t{1};
  };
  EXPECT_EQ(m.Choose(260.0f * kM, true), PropType::letters);
  ASSERT_EQ(totals.size(), 1u);
  EXPECT_EQ(totals[0], SpawnUpgradeManager::kDueLetterWeight + 4000000000LL);
  // The draw's last value lands on the last candidate's share.
  m.draw = [](int64_t total) { return total; };
  EXPECT_EQ(m.Choose(600.0f * kM, true), PropType::coinmagnet);
  m.draw = [](int64_t) { return SpawnUpgradeManager::kDueLetterWeight + 1; };
  // The shares lie end to end: the letter up to `kDueLetterWeight`, the shield over the next
  // 2000000000 values, then the magnet up to the total.
  EXPECT_EQ(m.Choose(1000.0f * kM, true), PropType::shield) << "just past the letter's share";
  // Out of time: no letter any more.
  PlayerInfo::Instance().InitDailyWord("RUN", -10);
  m.draw = [](int64_t) { return int64_t{1}; };
  // The same draw of 1 now falls to the shield, because the expired letter no longer has a share
  // in front of it.
  EXPECT_EQ(m.Choose(1400.0f * kM, true), PropType::shield);
}

TEST_F(SpawnerTest, ASlotShowsOnlyTheChosenKindsObjectMappedByName) {
  Catalogue({{"gem", 5, 0}});
  engine::GameObject* slot = e.scene().CreateObject("PowerUp");
  auto* s = slot->AddComponent<SpawnUpgrade>();
  // Going through the addresses of the slot's fields lets one loop fill all seven. The children
  // share one object name, so only the field tells them apart.
  for (engine::GameObject** child : {&s->dailyLetter, &s->doubleScoreMultiplier, &s->sprintPickup, &s->shield,
                                     &s->magnetBooster, &s->mysteryBox, &s->gem})
    *child = e.scene().CreateObject("kind", slot->transform());
  // 400 m is past the quiet start, so the slot is sure to get a choice.
  m.trackDistance = [](const SpawnUpgrade&) { return 400.0f * kM; };
  std::vector<engine::GameObject*> visit;
  m.PerformSelection(s, visit);
  ASSERT_EQ(visit.size(), 1u);
  EXPECT_EQ(visit[0], s->gem);
  // The kinds that were not chosen are switched off, and only the chosen object is handed back in
  // `visit`.
  EXPECT_FALSE(s->mysteryBox->activeSelf());
  EXPECT_FALSE(s->shield->activeSelf());
}

}  // namespace
