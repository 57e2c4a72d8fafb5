// The power-up catalogue: its nested-text format, what a missing or broken
// piece yields, prices across mission sets, durations by level, and the
// shipped catalogue answering every kind the game asks for.
#include "TestEngine.h"
#include "engine/Log.h"
#include "pickups/Upgrades.h"
#include "profile/PlayerInfo.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// The inner dump turns the object into text; wrapping that text as a JSON string and dumping again
// adds the quotes and escapes it needs as a member's value.
std::string Entry(const nlohmann::json& inner) { return nlohmann::json(inner.dump()).dump(); }

struct UpgradesTest : ::testing::Test {
  engine::Engine e{testing_support::TestOptions()};
};

TEST_F(UpgradesTest, EntriesAreJsonTextsInsideTheOuterObject) {
  Upgrades u;
  std::vector<std::string> problems;
  std::string text = "{\"shield\": " +
                     Entry({{"name", "UpgradeShield"},
                            {"numberOfTiers", 3},
                            {"durations", "10-12.5-15"},
                            {"pricesRaw", "500-1000-2000"},
                            {"levelPriceMultiplyer", 100},
                            {"speed", "2.5"},
                            {"spawnProbability", 16},
                            {"minimumMeters", 600},
                            {"iconName", "icon_shield"}}) +
                     ", \"coinmagnet\": " + Entry({{"name", "UpgradeMagnet"}, {"durations", ""}}) +
                     ", \"gem\": " + nlohmann::json("[1, 2]").dump() + "}";
  u.LoadText(text, &problems);
  // The message is evaluated only when the check fails, so front() is not reached on an empty
  // list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  const Upgrade* s = u.Get(PropType::shield);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->name, common::LanguageKey::UpgradeShield);
  EXPECT_EQ(s->numberOfTiers, 3);
  EXPECT_EQ(s->durations, (std::vector<float>{10.0f, 12.5f, 15.0f}));
  // Levels count from 0, so level 1 is the second duration in the list.
  EXPECT_FLOAT_EQ(s->GetDuration(1), 12.5f);
  EXPECT_FLOAT_EQ(s->speed, 2.5f);
  EXPECT_EQ(s->spawnProbability, 16);
  EXPECT_EQ(s->iconName, "icon_shield");
  // An empty list and a missing one are both absent.
  const Upgrade* m = u.Get(PropType::coinmagnet);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->durations.empty());
  EXPECT_TRUE(m->pricesRaw.empty());
  // An inner text that is not an object: an entry with everything at zero.
  const Upgrade* g = u.Get(PropType::gem);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->numberOfTiers, 0);
  EXPECT_EQ(g->name, common::LanguageKey::None);
  EXPECT_EQ(u.Get(PropType::flypack), nullptr) << "a missing kind has no entry";
}

TEST_F(UpgradesTest, UnknownAndRepeatedMembersAreSkippedWithoutEndingTheLoad) {
  Upgrades u;
  std::vector<std::string> problems;
  // The text is joined by hand because a JSON object built in code would keep just one of the two
  // shield members.
  u.LoadText("{\"rocketboots\": " + Entry({{"numberOfTiers", 2}}) + ", \"shield\": " + Entry({{"numberOfTiers", 2}}) +
                 ", \"shield\": " + Entry({{"numberOfTiers", 5}}) + ", \"sprint\": 7, \"flypack\": " +
                 Entry({{"durations", "8"}}) + "}",
             &problems);
  // The three problems are the unknown rocketboots, the second shield and the sprint given as a
  // number instead of a text.
  EXPECT_EQ(problems.size(), 3u);
  ASSERT_NE(u.Get(PropType::shield), nullptr);
  EXPECT_EQ(u.Get(PropType::shield)->numberOfTiers, 2) << "the first entry stands";
  EXPECT_EQ(u.Get(PropType::sprint), nullptr);
  ASSERT_NE(u.Get(PropType::flypack), nullptr) << "members after the bad ones still load";
  // A text that cannot be used empties the catalogue instead of leaving the earlier entries. The
  // first pass already shows this; the later ones show that it stays empty.
  for (const char* bad : {"", "[]", "{not json"}) {
    u.LoadText(bad, &problems);
    EXPECT_TRUE(u.upgrades().empty()) << bad;
  }
}

TEST_F(UpgradesTest, PricesRiseWithMissionSetsUpToTheLastStorySetAndBadLevelsAreSafe) {
  Upgrade u = Upgrade::Parse(nlohmann::json{{"pricesRaw", "500-1000"}, {"levelPriceMultiplyer", 100}}.dump());
  EXPECT_EQ(u.getPrice(1, 0, 5), 1000);
  // The price is the level's base plus the multiplier for each mission set: 1000 + 3 * 100 = 1300.
  // Nine sets count as the five story sets, giving 1500, and a negative number counts as 0.
  EXPECT_EQ(u.getPrice(1, 3, 5), 1300);
  EXPECT_EQ(u.getPrice(1, 9, 5), 1500) << "capped at the story sets";
  EXPECT_EQ(u.getPrice(1, -2, 5), 1000);
  // Two prices cover levels 0 and 1. Level 2 yields -1, so callers must check for it before
  // charging anyone.
  EXPECT_EQ(u.getPrice(2, 0, 5), -1) << "a level without a price";
  EXPECT_EQ(u.getPrice(-1, 0, 5), -1);
  Upgrade none = Upgrade::Parse("{}");
  // The capture has to exist before the call whose message it is to hold.
  engine::LogCapture log;
  EXPECT_EQ(none.getPrice(0, 0, 5), -1);
  EXPECT_TRUE(log.Contains("Prices is not initialized"));
  // Durations beyond the list give the highest level's.
  Upgrade d = Upgrade::Parse(nlohmann::json{{"durations", "10-12.5-15"}}.dump());
  // Unlike prices, durations clamp at both ends: level 7 reads the last value and level -1 the
  // first. An empty list gives 0.
  EXPECT_FLOAT_EQ(d.GetDuration(7), 15.0f);
  EXPECT_FLOAT_EQ(d.GetDuration(-1), 10.0f);
  EXPECT_FLOAT_EQ(none.GetDuration(0), 0.0f);
}

TEST_F(UpgradesTest, TheShippedCatalogueAnswersTheProfileAndPassesItsCheck) {
  Upgrades& u = Upgrades::Instance();
  PlayerInfo& profile = PlayerInfo::Instance();
  // The profile points at the shared catalogue itself, so both read the same entries.
  EXPECT_EQ(profile.links.powerups, &u);
  EXPECT_GT(profile.GetPowerupDuration(PropType::flypack), 0.0f);
  EXPECT_GT(profile.GetPowerupSpeed(PropType::headstart2000), 0.0f);
  EXPECT_GT(profile.GetPowerupDuration(PropType::ChargeEnergy), 0.0f);
  // Upgrading lengthens and prices climb level by level.
  for (PropType t : {PropType::shield, PropType::coinmagnet, PropType::doubleMultiplier, PropType::sprint}) {
    // This name hides the fixture's engine inside the loop; the engine is used again after it.
    const Upgrade* e = u.Get(t);
    ASSERT_NE(e, nullptr);
    // Strict growth also catches a list shorter than the number of tiers: the duration would
    // repeat its last value and the price would drop to -1.
    for (int l = 1; l < e->numberOfTiers; ++l) {
      EXPECT_GT(e->GetDuration(l), e->GetDuration(l - 1));
      EXPECT_GT(e->getPrice(l, 0, 10), e->getPrice(l - 1, 0, 10));
    }
  }
  auto text = e.resources().LoadText("Text/Upgrades");
  ASSERT_TRUE(text);
  std::vector<std::string> problems = Upgrades::Check(*text);
  EXPECT_TRUE(problems.empty()) << problems.front();
  // Check asks for more than loading does. The first test loads a catalogue without a flypack and
  // gets no problem, while an empty object is reported here.
  EXPECT_FALSE(Upgrades::Check("{}").empty());
}

}  // namespace
