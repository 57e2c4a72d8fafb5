// The celebration: which sets wait for a tap, that every reward is paid
// before the continue tap, what a character unlock pays, and the back key.
#include "PlayFixture.h"

#include "progression/RewardManager.h"
#include "ui/CelebrationPopup.h"

using namespace ui_test;

namespace {

CelebrationReward Reward(CelebrationRewardOrigin origin, CelebrationRewardType type, int amount) {
  CelebrationReward r;
  r.CelebrationRewardOrigin = origin;
  r.rewardType = type;
  r.amount = amount;
  return r;
}

struct Celebration : PlayFixture {
  CelebrationPopup* popup() { return ui->GetScreen<CelebrationPopup>("CelebrationPopup"); }
  void Open(std::initializer_list<CelebrationReward> rewards) {
    for (const CelebrationReward& r : rewards) RewardManager::AddRewardToUnlock(r, true);
    RewardManager::SetCanShowMultipleQueuedCelebrations(true);
    ui->QueuePopup("CelebrationPopup");
    ASSERT_EQ(Popup(), "CelebrationPopup");
  }
  bool WaitForContinue() { return FramesUntil([this] { return popup()->isWaitingForInput(); }, 600) > 0; }
  void PressBack() {
    e.input().SetKey(engine::Key::Escape, true);
    Frame();
    e.input().SetKey(engine::Key::Escape, false);
    Frame();
  }
};

}  // namespace

TEST_F(Celebration, ASuperBoxAloneOpensAtOnce) {
  Open({Reward(CelebrationRewardOrigin::SuperChest, CelebrationRewardType::keys, 3)});
  EXPECT_FALSE(popup()->hasBox());
  EXPECT_TRUE(popup()->celebrationHasStarted()) << "no tap needed";
  int gems = profile().amountOfKeys();
  ASSERT_TRUE(WaitForContinue());
  EXPECT_EQ(profile().amountOfKeys(), gems + 3) << "paid before the continue tap";
  EXPECT_TRUE(profile().pendingRewards().empty());
  ASSERT_TRUE(Tap("CelebrationPopup", "continueButton"));
  EXPECT_NE(Popup(), "CelebrationPopup") << "the last reward closes the popup";
  EXPECT_FALSE(RewardManager::canShowMultipleQueuedCelebrations());
}

TEST_F(Celebration, InABoxFirstSetOnlyTheFirstWaitsForATap) {
  // Box rewards go to the front of the queue: the normal box comes first.
  Open({Reward(CelebrationRewardOrigin::ChestMini, CelebrationRewardType::coins, 50),
        Reward(CelebrationRewardOrigin::SuperChest, CelebrationRewardType::coins, 70),
        Reward(CelebrationRewardOrigin::Chest, CelebrationRewardType::coins, 100)});
  ASSERT_EQ(popup()->rewardsToUnlock().size(), 3u);
  EXPECT_EQ(popup()->rewardsToUnlock()[0].CelebrationRewardOrigin, CelebrationRewardOrigin::Chest);
  EXPECT_TRUE(popup()->hasBox());
  Seconds(2.0);
  EXPECT_FALSE(popup()->celebrationHasStarted()) << "the box waits for its tap";
  int coins = profile().amountOfCoins();
  ASSERT_TRUE(Tap("CelebrationPopup", "openButton"));
  for (int shown = 0; shown < 3; ++shown) {
    ASSERT_TRUE(WaitForContinue()) << shown;
    EXPECT_EQ(popup()->currentReward(), shown);
    EXPECT_EQ(popup()->hasBox(), shown == 0) << "the box goes after the one box reward";
    ASSERT_TRUE(Tap("CelebrationPopup", "continueButton"));
    if (shown < 2) {
      EXPECT_TRUE(popup()->celebrationHasStarted()) << "the next opens by itself";
    }
  }
  EXPECT_EQ(profile().amountOfCoins(), coins + 220);
  EXPECT_EQ(profile().stats().Get(Stat::ChestesOpened), 1) << "only the normal box counts as opened";
  EXPECT_NE(Popup(), "CelebrationPopup");
}

TEST_F(Celebration, ACharacterUnlockPaysNothingAndTheBackKeyEndsTheWait) {
  CelebrationReward unlock = Reward(CelebrationRewardOrigin::CharacterUnlock, CelebrationRewardType::character, 500);
  int coins = profile().amountOfCoins(), gems = profile().amountOfKeys();
  Open({unlock});
  ASSERT_TRUE(WaitForContinue());
  EXPECT_EQ(profile().amountOfCoins(), coins);
  EXPECT_EQ(profile().amountOfKeys(), gems);
  EXPECT_TRUE(profile().pendingRewards().empty());
  PressBack();
  EXPECT_NE(Popup(), "CelebrationPopup");
}

TEST_F(Celebration, WithTheFlagClearOnlyTheLastAddedRewardShowsAndTheRestWait) {
  RewardManager::AddRewardToUnlock(Reward(CelebrationRewardOrigin::Chest, CelebrationRewardType::coins, 10), true);
  RewardManager::AddRewardToUnlock(Reward(CelebrationRewardOrigin::SuperChest, CelebrationRewardType::keys, 2), true);
  ui->QueuePopup("CelebrationPopup");
  ASSERT_EQ(popup()->rewardsToUnlock().size(), 1u);
  EXPECT_EQ(popup()->rewardsToUnlock()[0].rewardType, CelebrationRewardType::keys);
  ASSERT_TRUE(WaitForContinue());
  ASSERT_TRUE(Tap("CelebrationPopup", "continueButton"));
  EXPECT_NE(Popup(), "CelebrationPopup");
  EXPECT_EQ(profile().pendingRewards().size(), 1u) << "the older box waits for a later celebration";
}

TEST(CelebrationCaption, TextsByReward) {
  engine::Engine e{testing_support::TestOptions()};
  e.Service<common::Strings>().Load(e.resources(), "English");
  struct Case {
    CelebrationReward reward;
    std::string big;
    bool shown;
  };
  CelebrationReward booster = Reward(CelebrationRewardOrigin::Chest, CelebrationRewardType::powerup, 2);
  booster.powerupType = PropType::scorebooster;
  const Case cases[] = {
      {Reward(CelebrationRewardOrigin::Chest, CelebrationRewardType::coins, 12500), "12,500 COINS", true},
      {Reward(CelebrationRewardOrigin::Chest, CelebrationRewardType::keys, 1), "1 GEM", true},
      {Reward(CelebrationRewardOrigin::Chest, CelebrationRewardType::keys, 2), "2 GEMS", true},
      {booster, "2x SCORE BOOSTER", true},
      {Reward(CelebrationRewardOrigin::CharacterUnlock, CelebrationRewardType::character, 0), "MAPLE UNLOCKED!", true},
      {Reward(CelebrationRewardOrigin::NewHighScore, CelebrationRewardType::highscore, 0), "", false},
  };
  for (const Case& c : cases) {
    CelebrationPopup::Caption caption = CelebrationPopup::CaptionFor(c.reward, "MAPLE");
    EXPECT_EQ(caption.big, c.big);
    EXPECT_EQ(caption.shown, c.shown) << c.big;
  }
}
