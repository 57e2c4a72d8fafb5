// The profile's rules: balances, the multiplier, consumables, characters,
// rewards, the daily word and its streak, runs. Persistence is in
// ProfileStoreTest.
#include "profile/PlayerInfo.h"
#include "profile/ProfileTestSupport.h"
#include "TestEngine.h"

#include "engine/Engine.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <climits>

using profile_test::Utc;
using C = Characters::CharacterType;

namespace {

// A profile that lives only in memory, as on a platform without storage.
struct MemoryProfile : ::testing::Test {
  // The test framework builds a new fixture for each test, so balances and flags changed in one do
  // not reach the next.
  PlayerInfo info{ProfileStorage{}};
};

}  // namespace

TEST_F(MemoryProfile, ANewProfileHasFiveGemsThreeHelmetsAndNoStatistics) {
  EXPECT_EQ(info.amountOfKeys(), 5);
  EXPECT_EQ(info.amountOfCoins(), 0);
  EXPECT_EQ(info.GetUpgradeAmount(PropType::helmet), 3);
  EXPECT_EQ(info.GetUpgradeAmount(PropType::headstart2000), 0);
  for (int v : info.stats().values()) EXPECT_EQ(v, 0);
  // Sets count from 0, so -1 marks a profile that has not been given one.
  EXPECT_EQ(info.currentTaskSet(), -1);
  EXPECT_EQ(info.currentHelmet(), Helmets::HelmType::normal);
  EXPECT_TRUE(info.shouldShowDuelsBreadcrumb());
  EXPECT_TRUE(info.firstRain());
  EXPECT_TRUE(info.isDirty()) << "a new profile waits for its first save";
}

// The base is the set plus one, held between 1 and 30; the booster adds 5 and the double score
// then doubles the sum. Set 35 with both gives (30 + 5) * 2 = 70. The INT_MAX row requires the
// limit to be applied without overflowing on the plus one.
TEST_F(MemoryProfile, ScoreMultiplierTable) {
  struct Case {
    int set;
    bool booster, doubleScore;
    int expected;
  } cases[] = {
      {-1, false, false, 1}, {0, false, false, 1}, {1, false, false, 2},  {29, false, false, 30},
      {40, false, false, 30}, {0, true, false, 6},  {0, true, true, 12},   {35, true, true, 70},
      {INT_MAX, false, true, 60}, {INT_MIN, false, false, 1},
  };
  for (const Case& c : cases) {
    // Restoring an edited snapshot is how these tests reach states that play would not produce,
    // such as a set of INT_MIN.
    ProfileState s = info.Snapshot();
    s.currentTaskSet = c.set;
    info.Restore(s);
    // Both flags are written on each pass because one profile serves all the rows and would
    // otherwise carry over the previous row's settings.
    info.SetScoreBoosterActivated(c.booster);
    info.SetDoubleScore(c.doubleScore);
    EXPECT_EQ(info.scoreMultiplier(), c.expected) << "set " << c.set << " booster " << c.booster << " double "
                                                  << c.doubleScore;
  }
  ProfileState s = info.Snapshot();
  s.currentTaskSet = 0;
  info.Restore(s);
  EXPECT_TRUE(info.IsNewUser());
  s.currentTaskSet = 1;
  info.Restore(s);
  EXPECT_FALSE(info.IsNewUser());
}

TEST_F(MemoryProfile, MultiplierListenersHearDoubleScoreAndMissionSetChanges) {
  int raised = 0;
  auto sub = info.onScoreMultiplierChanged.Add([&] { ++raised; });
  info.SetDoubleScore(true);
  info.SetDoubleScore(true);  // no change, no event
  info.InitCurrentTaskSet(0, 3, true);
  info.InitCurrentTaskSet(0, 3, true);  // the same set does nothing
  info.TriggerOnScoreMultiplierChanged();
  // The three events are the first double score, the first set and the explicit trigger. The
  // repeated calls add none.
  EXPECT_EQ(raised, 3);
  EXPECT_EQ(info.currentTaskProgress(), std::vector<int>(3, 0));
}

TEST_F(MemoryProfile, BalancesNeverGoNegativeNorWrapAround) {
  int coinEvents = 0;
  auto sub = info.onCoinsChanged.Add([&] { ++coinEvents; });
  // The balance was 0 already, so the event follows the call and not a change in value.
  info.SetAmountOfCoins(-5);
  EXPECT_EQ(info.amountOfCoins(), 0);
  EXPECT_EQ(coinEvents, 1) << "clamped, but still announced";

  info.SetAmountOfCoins(INT_MAX - 10);
  info.AddCoins(1000);
  EXPECT_EQ(info.amountOfCoins(), INT_MAX) << "a wrapped sum would read negative and clamp to 0";
  // This is -2^62, whose low 32 bits are all zero. Cut down to an int before the sum it would add
  // nothing and leave the balance at its maximum, so the sum has to be done in 64 bits and clamped
  // afterwards.
  info.AddCoins(INT64_MIN / 2);
  EXPECT_EQ(info.amountOfCoins(), 0);

  info.SetAmountOfKeys(INT_MAX);
  info.AddSaveGemToUnlock();
  EXPECT_EQ(info.amountOfKeys(), INT_MAX);
  info.AddKeys(-3);
  EXPECT_EQ(info.amountOfKeys(), INT_MAX - 3);
}

TEST_F(MemoryProfile, ConsumablesAndTiers) {
  engine::LogCapture log;
  EXPECT_EQ(info.GetUpgradeAmount(PropType::shield), 0);
  EXPECT_FALSE(info.IsConsumable(PropType::shield)) << "reading a non-consumable must not make it one";
  // The count is taken after reading the shield, because a lookup that inserted a missing kind
  // would make it five.
  EXPECT_EQ(info.upgradeAmounts().size(), 4u);

  info.IncreaseUpgradeAmount(PropType::shield, 2);
  EXPECT_TRUE(log.Contains("Trying to increase upgrade amount for a non-consumable"));
  info.IncreasePowerupTier(PropType::helmet);
  EXPECT_TRUE(log.Contains("Trying to increase tier for a non-tiered upgrade"));

  int changes = 0;
  auto sub = info.onPowerupAmountChanged.Add([&] { ++changes; });
  EXPECT_TRUE(info.UseUpgrade(PropType::helmet));
  EXPECT_TRUE(info.UseUpgrade(PropType::helmet));
  EXPECT_TRUE(info.UseUpgrade(PropType::helmet));
  EXPECT_FALSE(info.UseUpgrade(PropType::helmet)) << "no helmet left";
  EXPECT_EQ(info.GetUpgradeAmount(PropType::helmet), 0);
  EXPECT_FALSE(info.UseUpgrade(PropType::sprint));
  // Only the three successful uses raise the event; the fourth helmet and the sprint, which is not
  // consumable, do not.
  EXPECT_EQ(changes, 3);

  info.IncreasePowerupTier(PropType::shield);
  info.IncreasePowerupTier(PropType::shield);
  // Tiers start at 0 and go up by one for each purchase.
  EXPECT_EQ(info.GetCurrentTier(PropType::shield), 2);
  EXPECT_EQ(info.GetCurrentTier(PropType::gem), 0);
}

TEST_F(MemoryProfile, DurationsComeFromTheCatalogueAtTheBoughtTier) {
  EXPECT_EQ(info.GetPowerupDuration(PropType::shield), 0.0f) << "no catalogue yet";
  profile_test::FakePowerups catalogue;
  // The values are the durations by tier, then the speed, then the landing speed.
  catalogue.facts[PropType::shield] = {{10.0f, 12.5f, 15.0f}, 0.0f, 0.0f};
  catalogue.facts[PropType::headstart2000] = {{3.0f}, 220.0f, 40.0f};
  // The profile keeps a pointer, so the catalogue must stay alive for as long as durations are
  // looked up.
  info.links.powerups = &catalogue;
  EXPECT_EQ(info.GetPowerupDuration(PropType::shield), 10.0f);
  info.IncreasePowerupTier(PropType::shield);
  EXPECT_EQ(info.GetPowerupDuration(PropType::shield), 12.5f);
  EXPECT_EQ(info.GetPowerupSpeed(PropType::headstart2000), 220.0f);
  EXPECT_EQ(info.GetPowerupLandSpeed(PropType::headstart2000), 40.0f);
  // A kind that the catalogue does not list reads as 0, the same as having no catalogue at all.
  EXPECT_EQ(info.GetPowerupDuration(PropType::coinmagnet), 0.0f);
  info.IncreasePowerupTier(PropType::shield);
  info.IncreasePowerupTier(PropType::shield);  // tier 3, beyond the catalogue
  // The capture opens after the purchases, so the one error counted belongs to the lookup at tier
  // 3, which falls back to the last duration.
  engine::LogCapture log;
  EXPECT_EQ(info.GetPowerupDuration(PropType::shield), 15.0f);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_EQ(info.GetHelmCoolDown(), 5.0f);
}

TEST_F(MemoryProfile, ScoresAboveTenMillionAreKeptButNotRanked) {
  std::vector<int> pushed;
  info.links.hooks.pushScore = [&](int s) { pushed.push_back(s); };
  info.SetHighestScore(10'000'001);
  EXPECT_EQ(info.highestScore(), 10'000'001);
  EXPECT_EQ(info.weeklyPendingScore(), 0);
  // Ten million exactly is still ranked. It is below the best score yet becomes the pending weekly
  // score and is pushed, so the ranked score must be tracked apart from the personal best.
  info.SetHighestScore(10'000'000);
  EXPECT_EQ(info.highestScore(), 10'000'001);
  EXPECT_EQ(info.weeklyPendingScore(), 10'000'000);
  EXPECT_EQ(pushed, std::vector<int>{10'000'000});
  // The pending score moves into the weekly best and its slot goes back to 0.
  info.SetWeeklyHighestScore();
  EXPECT_EQ(info.weeklyHighestScore(), 10'000'000);
  EXPECT_EQ(info.weeklyPendingScore(), 0);
}

TEST_F(MemoryProfile, MissionProgress) {
  info.InitCurrentTaskSet(4, 3, true);
  info.SetCurrentTaskProgress(0, 4);
  // The step from 4 to the target of 5 returns true. At the target the next call returns false and
  // the progress stays at 5.
  EXPECT_TRUE(info.IncrementCurrentTaskProgress(0, 5));
  EXPECT_FALSE(info.IncrementCurrentTaskProgress(0, 5));
  EXPECT_EQ(info.GetCurrentTaskProgress(0), 5);
  EXPECT_EQ(info.GetCurrentTaskProgress(7), 0);
  // The out-of-range read above happens before the capture. The two errors counted are the refused
  // write to index 3 and the refused increment of index -1.
  engine::LogCapture log;
  info.SetCurrentTaskProgress(3, 1);  // out of range: refused, not written past the end
  EXPECT_FALSE(info.IncrementCurrentTaskProgress(-1, 5));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}

TEST(PlayerInfoSaved, TheComputedMissionCountIsSaved) {
  profile_test::TempDir dir("task-sum");
  {
    PlayerInfo info(profile_test::Storage(dir));
    info.InitCurrentTaskSet(6, 3, true);
    // Saving first clears the dirty flag, so when it is set again below the cause can only be the
    // getter.
    ASSERT_TRUE(info.Save());
    EXPECT_FALSE(info.isDirty());
    EXPECT_EQ(info.taskCompletedSum(), 7);
    EXPECT_TRUE(info.isDirty()) << "the count it just worked out must reach the disk";
    ASSERT_TRUE(info.SaveIfDirty());
  }
  PlayerInfo again(profile_test::Storage(dir));
  // The snapshot shows the stored field. Asking the getter could work the count out again and hide
  // a value that was never written.
  EXPECT_EQ(again.Snapshot().taskCompletedSum, 7);
}

TEST_F(MemoryProfile, CharacterTokensAndOwnership) {
  engine::LogCapture log;
  std::vector<C> collected;
  auto sub = info.OnSymbolCollected.Add([&](C c) { collected.push_back(c); });
  info.CollectSymbol(C::ember, 30);
  // Taking 50 from 30 stops at 0 and raises no collection event, which is why ember appears once
  // in the list below.
  info.DecreaseSymbol(C::ember, 50);
  EXPECT_EQ(info.GetCollectedSymbols(C::ember), 0);
  // Values outside the enumeration are logged and dropped, without an event.
  info.CollectSymbol(static_cast<C>(99), 1);
  info.CollectSymbol(static_cast<C>(-1), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
  EXPECT_EQ(collected, std::vector<C>{C::ember});

  // Tokens are kept before the catalogue is there; ownership is decided once it is.
  info.CollectSymbol(C::maple, 40);
  EXPECT_FALSE(info.IsCollectionComplete(C::maple));
  profile_test::FakeCharacters catalogue;
  catalogue.facts[C::rowan] = {Characters::UnlockType::free, 0, 0};
  // The facts are the way to unlock, the price and the number of extra outfits: maple takes 40
  // tokens and has two.
  catalogue.facts[C::maple] = {Characters::UnlockType::symbols, 40, 2};
  catalogue.facts[C::flint] = {Characters::UnlockType::coins, 5000, 0};
  info.links.characters = &catalogue;
  // Rowan is free and so owned without any tokens, maple has its 40 of 40, and flint costs coins
  // that nobody has paid.
  EXPECT_TRUE(info.IsCollectionComplete(C::rowan));
  EXPECT_TRUE(info.IsCollectionComplete(C::maple));
  EXPECT_FALSE(info.IsSymbolUseful(C::maple));
  EXPECT_FALSE(info.IsCollectionComplete(C::flint));
  // Tokens count as useful for as long as the character is not owned, even for one that is sold
  // for coins.
  EXPECT_TRUE(info.IsSymbolUseful(C::flint));

  info.UnlockTheme(C::maple, 2);
  info.UnlockTheme(C::maple, 2);
  // Unlocking the same outfit twice counts once. Rowan and maple, the two owned characters, add
  // one each.
  EXPECT_EQ(info.HasThemeUnlockedForCharactersNum(), 1 + 2) << "one outfit, two owned characters";
  // Outfit 0 counts as unlocked even for a character that is not owned.
  EXPECT_TRUE(info.IsThemeUnlockedForCharacter(C::flint, 0));
  EXPECT_FALSE(info.IsThemeUnlockedForCharacter(C::maple, 1));

  info.SetCurrentCharacter(static_cast<int>(C::maple));
  info.SetCurrentThemeIndex(2);
  EXPECT_EQ(info.currentThemeIndex(), 2);
  // Outfit 0 is the default, so maple's valid indices are 0 to 2. Index 3 reads back as 0 and does
  // not reach the outfit list.
  info.SetLastSelectedTheme(C::maple, 3);  // more than maple's two outfits
  EXPECT_EQ(info.currentThemeIndex(), 0);
}

TEST_F(MemoryProfile, PendingRewardsQueueBoxesFirstAndIgnoreDuplicates) {
  auto reward = [](CelebrationRewardOrigin o, int64_t uid) {
    CelebrationReward r;
    r.CelebrationRewardOrigin = o;
    r.rewardType = CelebrationRewardType::coins;
    r.Uid = uid;
    return r;
  };
  info.AddPendingReward(reward(CelebrationRewardOrigin::NewHighScore, 1));
  info.AddPendingReward(reward(CelebrationRewardOrigin::Chest, 2));
  info.AddPendingReward(reward(CelebrationRewardOrigin::ChestMini, 3));
  CelebrationReward duplicate = reward(CelebrationRewardOrigin::SuperChest, 2);
  info.AddPendingReward(duplicate);
  std::vector<int64_t> uids;
  for (const auto& r : info.pendingRewards()) uids.push_back(r.Uid);
  // The high score goes in first, then each box goes to the front: 1, then 2 1, then 3 2 1. The
  // second reward with Uid 2 is not queued.
  EXPECT_EQ(uids, (std::vector<int64_t>{3, 2, 1}));
  ASSERT_TRUE(info.lastAddedReward().has_value());
  // The last added reward is updated even when the queue refuses the duplicate.
  EXPECT_EQ(info.lastAddedReward()->CelebrationRewardOrigin, CelebrationRewardOrigin::SuperChest);

  // An unknown Uid of origin Chest takes the first box of that origin.
  info.RemovePendingReward(reward(CelebrationRewardOrigin::Chest, 99));
  EXPECT_EQ(info.pendingRewards().size(), 2u);
  info.RemovePendingReward(reward(CelebrationRewardOrigin::SuperChest, 98));  // none of that origin
  EXPECT_EQ(info.pendingRewards().size(), 2u);
  info.RemovePendingReward(reward(CelebrationRewardOrigin::Notset, 2));  // Uid 2 already gone
  // A reward that is not a box is found by its Uid alone, whatever origin the request carries.
  info.RemovePendingReward(reward(CelebrationRewardOrigin::Notset, 1));
  ASSERT_EQ(info.pendingRewards().size(), 1u);
  EXPECT_EQ(info.pendingRewards()[0].Uid, 3);
}

TEST_F(MemoryProfile, DailyWordStreakTable) {
  struct Case {
    Timestamp expiry;
    int lastPayout;
    int expected;
    bool today;
  } cases[] = {
      {Utc(2024, 6, 10), 162, 4, true},    // 10 June 2024 is day 162
      {Utc(2024, 6, 10), 161, 4, false},   // yesterday
      {Utc(2024, 6, 10), 160, 0, false},   // a day missed
      {Utc(2024, 3, 1), 60, 4, false},     // 29 February is day 60 of 2024
      {Utc(2023, 3, 1), 59, 4, false},     // 28 February is day 59 of 2023
      {Utc(2023, 3, 1), 58, 0, false},
      {Utc(2025, 1, 1), 366, 4, false},    // 31 December 2024, a leap year
      {Utc(2025, 1, 1), 365, 0, false},    // 30 December 2024: a day was missed
      {Utc(2024, 1, 1), 365, 4, false},    // 31 December 2023
      {Utc(2024, 1, 1), 366, 0, false},    // 2023 had no day 366
      {Utc(2024, 1, 1), 1, 4, true},
      {Utc(2024, 12, 31, 23, 59, 59), 365, 4, false},
      {Utc(2024, 1, 2), 1, 4, false},
      {Utc(2024, 1, 2), 366, 0, false},
  };
  for (const Case& c : cases) {
    ProfileState s = info.Snapshot();
    // The streak is judged against the day of the word's expiry, not against the clock. It holds
    // if the last payout was on that day or the day before, and the day before 1 January is 365 or
    // 366 depending on the year that ended.
    s.dailyWordExpireTime = c.expiry;
    s.dailyWordLastPayoutDayOfYear = c.lastPayout;
    s.dailyWordInRow = 4;
    info.Restore(s);
    // The flag starts as the opposite of the expected answer, so a call that left it untouched
    // would fail.
    bool today = !c.today;
    EXPECT_EQ(info.GetDailyWordDaysInARow(today), c.expected)
        << "expiry day " << timestamp::DayOfYear(c.expiry) << " of " << timestamp::Year(c.expiry) << ", payout "
        << c.lastPayout;
    EXPECT_EQ(today, c.today);
  }
}

TEST_F(MemoryProfile, CompletingTheDailyWordPaysTheDayInTheRow) {
  Timestamp now = Utc(2025, 1, 1, 8);
  // The clock is read through a reference, so assigning to now later moves the profile to the next
  // day.
  info.nowUtc = [&] { return now; };
  profile_test::FakeDailyRewards table;
  table.rewards = {{DailyWordRewardType::Coins, 100, 0}, {DailyWordRewardType::Keys, 2, 0},
                   {DailyWordRewardType::Chest, 1, 1}};
  info.links.dailyWordRewards = &table;
  int reported = 0, letters = 0, rowChanges = 0, letterUpdates = 0;
  std::vector<CelebrationRewardOrigin> boxes;
  info.links.hooks.reportDailyWordCompleted = [&] { ++reported; };
  info.links.hooks.updateDailyLetter = [&] { ++letterUpdates; };
  info.links.hooks.addBoxToUnlock = [&](CelebrationRewardOrigin o) { boxes.push_back(o); };
  auto l = info.OnPickedUpLetter.Add([&] { ++letters; });
  auto r = info.OnDailyWordInRowChanged.Add([&] { ++rowChanges; });

  ProfileState s = info.Snapshot();
  // The word expires on 1 January 2025, so day 366 was yesterday and the row of 1 grows to 2
  // instead of starting over.
  s.dailyWordLastPayoutDayOfYear = 366;  // paid on 31 December 2024
  s.dailyWordInRow = 1;
  info.Restore(s);
  info.InitDailyWord("TREE", 3600);
  EXPECT_EQ(info.dailyWordTimeLeft(), 3600.0);
  EXPECT_EQ(letterUpdates, 1);
  // TREE has two Es and each needs its own pickup: after T, R and E the next open letter is the
  // second E.
  for (char c : std::string("TRE")) info.PickedupLetter(c);
  EXPECT_EQ(info.GetNewDailyLetter(), 'E');
  EXPECT_FALSE(info.isDailyWordComplete());
  // The only T is filled already, so neither the word nor the listener sees this one.
  info.PickedupLetter('T');  // already collected: nothing
  EXPECT_EQ(letters, 3);
  info.PickedupLetter('E');
  EXPECT_TRUE(info.isDailyWordComplete());
  EXPECT_EQ(info.GetNewDailyLetter(), '\0');
  EXPECT_EQ(info.dailyWordInRow(), 2);
  EXPECT_EQ(info.dailyWordLastPayoutDayOfYear(), 1);
  EXPECT_EQ(info.amountOfKeys(), 5 + 2) << "day two pays the second line";
  EXPECT_EQ(reported, 1);
  EXPECT_EQ(rowChanges, 1);
  EXPECT_TRUE(info.dailyWordPayedOut());
  // A letter picked up after the payout must not pay again; the balance stays at 5 + 2.
  info.PickedupLetter('E');
  EXPECT_EQ(info.amountOfKeys(), 7) << "paid once";

  // A new word the next day, box reward on day three.
  now = Utc(2025, 1, 2, 8);
  info.InitDailyWord("AB", 3600);
  EXPECT_FALSE(info.dailyWordPayedOut());
  info.PickedupLetter('A');
  info.PickedupLetter('B');
  // The last payout was on day 1 and this word expires on day 2, so the row goes on to 3 and the
  // third line of the table pays.
  EXPECT_EQ(info.dailyWordInRow(), 3);
  // The reward is listed as a chest, but the hook receives it as a SuperChest.
  EXPECT_EQ(boxes, std::vector<CelebrationRewardOrigin>{CelebrationRewardOrigin::SuperChest});

  engine::LogCapture log;
  // The refused word leaves the previous one in place, with its letters.
  info.InitDailyWord(std::string(33, 'Z'), 60);
  EXPECT_EQ(info.dailyWord(), "AB") << "a word longer than the mask is refused";
}

TEST_F(MemoryProfile, ABrokenStreakClearsTheInARowMission) {
  int cleared = 0;
  info.links.hooks.removeProgressForDailyQuestInRow = [&] { ++cleared; };
  ProfileState s = info.Snapshot();
  s.dailyWordExpireTime = Utc(2024, 5, 5);
  s.dailyWordInRow = 3;
  // 4 May is the day before the expiry, so the row still stands and the hook is not called. One
  // day less is 3 May, which leaves a gap and clears the mission.
  s.dailyWordLastPayoutDayOfYear = timestamp::DayOfYear(Utc(2024, 5, 4));
  info.Restore(s);
  info.CheckIfWeShouldRemoveProgressForDailyQuestInRow();
  EXPECT_EQ(cleared, 0);
  s.dailyWordLastPayoutDayOfYear -= 1;
  info.Restore(s);
  info.CheckIfWeShouldRemoveProgressForDailyQuestInRow();
  EXPECT_EQ(cleared, 1);
}

TEST_F(MemoryProfile, RunsEnableTheReviveOfferAndTheHints) {
  for (int i = 0; i < 3; ++i) info.RunCompleted();
  EXPECT_FALSE(info.isSaveMePopupEnabled());
  // The revive offer needs more than three runs, so the fourth switches it on.
  info.RunCompleted();
  EXPECT_TRUE(info.isSaveMePopupEnabled());
  EXPECT_FALSE(info.shouldShowTask1Popup());
  info.RunCompleted();  // the fifth run since the last hint
  EXPECT_TRUE(info.shouldShowTask1Popup());
  EXPECT_FALSE(info.shouldShowPlayerMenuPopup()) << "the mission hint comes first";
  // Showing a hint restarts its counter, so the next one is five runs away.
  EXPECT_EQ(info.numberOfRunsSinceLastGuideline(), 0);

  // The player menu hint waits until the mission hint is marked as shown, and then takes five more
  // runs: 5 + 5 = 10.
  info.SetHasShownTask1Popup(true);
  for (int i = 0; i < 5; ++i) info.RunCompleted();
  EXPECT_TRUE(info.shouldShowPlayerMenuPopup());
  EXPECT_EQ(info.numberOfRuns(), 10);
}

TEST_F(MemoryProfile, HelmetsAndTheirThemes) {
  std::vector<Helmets::HelmType> unlocked;
  auto sub = info.OnHelmUnlocked.Add([&](Helmets::HelmType h) { unlocked.push_back(h); });
  info.UnlockHelmet(Helmets::HelmType::frost);
  info.LockHelm(Helmets::HelmType::ghost);  // not present: nothing to lock
  EXPECT_TRUE(info.IsHelmetUnlocked(Helmets::HelmType::frost));
  // Locking a helmet that was never unlocked must not create an entry for it, since the map is
  // part of the profile's state.
  EXPECT_EQ(info.helmetUnlockStatus().count(Helmets::HelmType::ghost), 0u);
  info.LockHelm(Helmets::HelmType::frost);
  EXPECT_FALSE(info.IsHelmetUnlocked(Helmets::HelmType::frost));
  // Locking raises no unlock event, so the list holds frost once.
  EXPECT_EQ(unlocked.size(), 1u);

  ProfileState clean = info.Snapshot();
  info.Restore(clean);
  info.UnlockTheme(Helmets::HelmType::frost, HelmetThemes::ThemeIdentifier::frostIcicle);
  // Frost was locked again above; a theme can be owned while its helmet is not.
  EXPECT_TRUE(info.HelmetUserData().IsThemeOwned(Helmets::HelmType::frost, HelmetThemes::ThemeIdentifier::frostIcicle));
  EXPECT_TRUE(info.hasUnsavedChanges());
}

TEST(PlayerInfoApp, TheApplicationsProfileComesFromItsDataFolderAndIsSavedOnQuit) {
  profile_test::TempDir dir("quit");
  {
    // The inner scope destroys the first engine, so the second one can know the 321 coins only
    // from the folder. No save is called here; quitting does it.
    engine::Engine e{testing_support::TestOptions(dir.str())};
    PlayerInfo& info = PlayerInfo::Instance();
    EXPECT_EQ(&info, &PlayerInfo::Instance());
    info.SetAmountOfCoins(321);
    e.Quit();
  }
  engine::Engine e{testing_support::TestOptions(dir.str())};
  EXPECT_EQ(PlayerInfo::Instance().amountOfCoins(), 321);
  // A profile that has just been loaded matches the disk and has nothing to save.
  EXPECT_FALSE(PlayerInfo::Instance().isDirty());
}

TEST(PlayerInfoApp, CoinsBankedAtTheEndOfARunAreOnDiskAtOnce) {
  profile_test::TempDir dir("bank");
  PlayerInfo info(profile_test::Storage(dir));
  ASSERT_TRUE(info.BankRunCurrency(150, 2));
  // The first profile is still alive and no save was called, so the 150 coins and 5 + 2 gems can
  // have reached the disk only through the banking call itself.
  PlayerInfo other(profile_test::Storage(dir));
  EXPECT_EQ(other.amountOfCoins(), 150);
  EXPECT_EQ(other.amountOfKeys(), 7);
}
