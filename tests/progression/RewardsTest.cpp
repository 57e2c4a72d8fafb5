// Mystery boxes and the pending-reward queue: the first boxes' gifts, the
// weighted draw at its edges, the prize resource, the record's text form and
// identity in the queue.
#include "TestEngine.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "profile/PlayerInfo.h"
#include "progression/Chest.h"
#include "progression/RewardManager.h"

#include <gtest/gtest.h>

namespace {

using E = Chest::PrizeEntry;
using RT = CelebrationRewardType;

// Rolls boxes on a local Chest whose two sources of chance are replaced: one returns r01, the
// other the highest value its range allows while noting the bounds. Prize tables are set by hand,
// one for each kind of box, so a draw and its amount can be worked out beforehand. The fixed gifts
// depend on counters in the profile, which the constructor resets. The queue tests read the same
// profile through pendingRewards, and the text form of a record is tested without the fixture.
struct Boxes : ::testing::Test {
  engine::Engine e{testing_support::TestOptions()};
  PlayerInfo& profile = PlayerInfo::Instance();
  Chest chest;
  float r01 = 0.5f;
  std::vector<std::pair<int, int>> ranges;
  Boxes() {
    profile.InitNew();
    // The field is read at the moment of the draw, so a test can change r01 between two draws.
    chest.random01 = [this] { return r01; };
    chest.randomRange = [this](int a, int b) {
      ranges.emplace_back(a, b);
      return b - 1;  // the top of what the range may give
    };
  }
  static E Entry(RT type, float weight, int min = 1, int max = 1, PropType p = PropType::_notset) {
    return E{type, weight, min, max, p};
  }
};

}  // namespace

TEST_F(Boxes, TheFirstBoxesOfEachKindAreFixedGifts) {
  // The amounts 7, 8 and 9 mark the table a reward came from: index 0 serves normal boxes, 1 super
  // and 2 mini. No fixed gift has such an amount, so a drawn prize cannot be mistaken for one.
  chest.prizeTables = {{Entry(RT::coins, 1, 7, 7)}, {Entry(RT::coins, 1, 8, 8)}, {Entry(RT::coins, 1, 9, 9)}};
  struct Case {
    Chest::Type kind;
    RT type;
    int amount;
  };
  // The order of the rows matters, because each roll depends on the boxes opened before it. Three
  // normal boxes are gifts and the fourth is drawn; super boxes have one gift, mini boxes two.
  const Case normal[] = {{Chest::Type::Normal, RT::coins, 1000}, {Chest::Type::Normal, RT::keys, 1},
                         {Chest::Type::Normal, RT::powerup, 2}, {Chest::Type::Normal, RT::coins, 7},
                         {Chest::Type::Super, RT::keys, 2}, {Chest::Type::Super, RT::coins, 8},
                         {Chest::Type::Mini, RT::powerup, 1}, {Chest::Type::Mini, RT::keys, 1},
                         {Chest::Type::Mini, RT::coins, 9}};
  for (const Case& c : normal) {
    auto r = chest.Roll(c.kind, profile);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->rewardType, c.type);
    EXPECT_EQ(r->amount, c.amount);
    if (r->rewardType == RT::powerup) {
      EXPECT_EQ(r->powerupType, PropType::scorebooster);
    }
  }
  // Gifts count as opened for normal and mini boxes, 4 of 4 and 3 of 3, but only 1 of the 2 super
  // boxes is counted.
  EXPECT_EQ(profile.amountOfChestesOpened(), 4);
  EXPECT_EQ(profile.amountOfSuperChestesOpened(), 1) << "the first super box is a gift, not counted";
  EXPECT_EQ(profile.amountOfMiniChestesOpened(), 3);
}

TEST_F(Boxes, TheDrawAtItsEdges) {
  chest.prizeTables = {{Entry(RT::coins, 0), Entry(RT::keys, 2), Entry(RT::powerup, 2, 1, 1, PropType::helmet)}};
  struct Case {
    float r;
    RT drawn;
  };
  // The weights 0, 2 and 2 sum to 4, with running sums of 0, 2 and 4. The first entry whose sum
  // reaches random times 4 is drawn: 0.5 gives 2 and still means keys, 0.51 gives 2.04 and means
  // powerup. At 0.0 even the entry of weight 0 comes up.
  for (Case c : {Case{0.0f, RT::coins}, Case{0.25f, RT::keys}, Case{0.5f, RT::keys}, Case{0.51f, RT::powerup},
                 Case{1.0f, RT::powerup}}) {
    r01 = c.r;
    auto drawn = chest.RollFromPrizeEntry(Chest::Type::Normal);
    ASSERT_TRUE(drawn) << c.r;
    EXPECT_EQ(drawn->itemType, c.drawn) << "random " << c.r;
  }
  EXPECT_FALSE(chest.RollFromPrizeEntry(Chest::Type::Super)) << "no table for the kind";
  chest.prizeTables = {{}};
  EXPECT_FALSE(chest.RollFromPrizeEntry(Chest::Type::Normal)) << "an empty table";
}

TEST_F(Boxes, AmountsNeverReachTheTopOfTheirRange) {
  // Ten boxes opened and the first key received put the player past the fixed gifts, so Roll goes
  // to the table.
  profile.SetAmountOfChestesOpened(10);
  profile.SetHasReceivedFirstMBKey(true);
  chest.prizeTables = {{Entry(RT::coins, 1, 100, 500)}};
  // The upper bound is passed on as 500 but is exclusive, so the highest amount is 499.
  EXPECT_EQ(chest.Roll(Chest::Type::Normal, profile)->amount, 499);
  EXPECT_EQ(ranges.back(), std::make_pair(100, 500));
  // With an exclusive upper bound a range from 1 to 1 would hold no value, so the minimum is paid
  // without asking randomRange.
  chest.prizeTables = {{Entry(RT::coins, 1, 1, 1)}};
  ranges.clear();
  EXPECT_EQ(chest.Roll(Chest::Type::Normal, profile)->amount, 1);
  EXPECT_TRUE(ranges.empty()) << "min = max needs no draw";
  // An entry the box cannot pay, and an empty table: logged, nothing given.
  chest.prizeTables = {{Entry(RT::character, 1)}};
  EXPECT_FALSE(chest.Roll(Chest::Type::Normal, profile));
  chest.prizeTables = {{}};
  engine::LogCapture log;
  EXPECT_FALSE(chest.Roll(Chest::Type::Normal, profile));
  EXPECT_TRUE(log.Contains("A reward was empty, how did this happen?"));
}

TEST_F(Boxes, ThePrizeResource) {
  EXPECT_TRUE(chest.LoadPrizeTables(e.resources()));
  ASSERT_EQ(chest.prizeTables.size(), 3u);
  EXPECT_EQ(Chest::Check(*e.resources().TryLoadText("Text/Chest")), std::vector<std::string>{});
  Chest copy;
  // The text is loaded into a second Chest, so equal tables can only come from what
  // SavePrizeTables wrote.
  EXPECT_TRUE(copy.LoadPrizeTables(chest.SavePrizeTables()));
  EXPECT_EQ(copy.prizeTables, chest.prizeTables);
  // Being valid JSON is not enough: {} and [] give no tables and are refused like the empty and
  // the broken text.
  for (const char* bad : {"", "{}", "[]", "nonsense"}) EXPECT_FALSE(copy.LoadPrizeTables(std::string(bad))) << bad;
  // Unknown names fall back to _notset, the weight is read from a quoted number, and a missing
  // minimum becomes 1.
  E odd = Chest::ParsePrizeEntry(R"({"itemType":"hats","weight":"2.5","powerupType":"nothing"})");
  EXPECT_EQ(odd.itemType, RT::_notset);
  EXPECT_EQ(odd.propType, PropType::_notset);
  EXPECT_FLOAT_EQ(odd.weight, 2.5f);
  EXPECT_EQ(odd.min, 1);
}

TEST_F(Boxes, EarningABoxQueuesItsDrawnContentAndSaves) {
  engine::LogCapture log;
  // This origin only logs a message and queues nothing; the size of 1 after the next call confirms
  // it.
  RewardManager::AddRewardToUnlock(CelebrationRewardOrigin::CharacterUnlock);
  EXPECT_TRUE(log.Contains("RewardManger Use this method for unknown prize only"));
  RewardManager::AddRewardToUnlock(CelebrationRewardOrigin::Chest);
  ASSERT_EQ(profile.pendingRewards().size(), 1u);
  EXPECT_EQ(profile.pendingRewards()[0].CelebrationRewardOrigin, CelebrationRewardOrigin::Chest);
  EXPECT_EQ(profile.pendingRewards()[0].amount, 1000) << "a player's first box";
  // The record gets its identity on the way into the queue. 0 stands for having none, as the next
  // test shows.
  EXPECT_GT(profile.pendingRewards()[0].Uid, 0);
  CelebrationReward unset;
  RewardManager::AddRewardToUnlock(unset, false);
  EXPECT_TRUE(log.Contains("RewardManager You can't add a not set reward to unlock"));
  EXPECT_EQ(profile.pendingRewards().size(), 1u);
}

TEST_F(Boxes, ARecordWithAPendingUidIsNotAddedTwice) {
  CelebrationReward r;
  r.CelebrationRewardOrigin = CelebrationRewardOrigin::SuperChest;
  r.rewardType = RT::keys;
  r.amount = 3;
  r.Uid = 77;
  RewardManager::AddRewardToUnlock(r, true);
  RewardManager::AddRewardToUnlock(r, true);
  ASSERT_EQ(profile.pendingRewards().size(), 1u);
  EXPECT_EQ(profile.pendingRewards()[0].Uid, 77);
  // Both adds pass the same record and both get in. Had the first written its new Uid back into r,
  // the second would have been turned away as a duplicate.
  r.Uid = 0;
  RewardManager::AddRewardToUnlock(r, true);
  RewardManager::AddRewardToUnlock(r, true);
  ASSERT_EQ(profile.pendingRewards().size(), 3u) << "records without an identity get a fresh one each";
  EXPECT_NE(profile.pendingRewards()[0].Uid, profile.pendingRewards()[1].Uid);
}

TEST(RewardText, RoundTripAndMalformedTexts) {
  CelebrationReward r;
  r.CelebrationRewardOrigin = CelebrationRewardOrigin::ChestMini;
  r.rewardType = RT::powerup;
  r.amount = 3;
  r.characterType = Characters::CharacterType::maple;
  r.characterThemeIndex = 2;
  r.helmType = Helmets::HelmType::normal;
  r.powerupType = PropType::headstart2000;
  // Too large for 32 bits, and past 2^53, where a double no longer holds every whole number. A
  // conversion through either would lose the final 123.
  r.Uid = 638000000000000123;
  r.score = 42;
  std::string text = r.ToString();
  // Ten values each end in a comma, so splitting the text gives eleven pieces with an empty last
  // one. PopulateFromString relies on that count.
  EXPECT_EQ(text.back(), ',');
  CelebrationReward back;
  EXPECT_TRUE(back.PopulateFromString(text));
  EXPECT_EQ(back, r);
  CelebrationReward defaults;
  defaults.ResetToDefaultValues();
  CelebrationReward partial;
  EXPECT_FALSE(partial.PopulateFromString(text.substr(0, text.size() - 1))) << "ten pieces, no trailing comma";
  // A wrong number of pieces leaves the record at its defaults, with none of the values taken
  // over.
  EXPECT_EQ(partial, defaults);
  // Here the number of pieces is right and 3x is the bad one. What came before it stays, so a
  // caller that gets false may hold a half-filled record.
  EXPECT_FALSE(partial.PopulateFromString("ChestMini,powerup,3x,maple,2,normal,None,headstart2000,1,42,"));
  EXPECT_EQ(partial.rewardType, RT::powerup) << "keeps what was read before the bad piece";
  EXPECT_EQ(partial.amount, 0);
}
