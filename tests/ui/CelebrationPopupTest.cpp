// The celebration: which sets wait for a tap, that every reward is paid
// before the continue tap, what a character unlock pays, and the back key.
#include "PlayFixture.h"

#include "common/SoundClips.h"
#include "engine/Audio.h"
#include "engine/ui/Widget.h"
#include "progression/RewardManager.h"
#include "ui/CelebrationPopup.h"
#include "ui/CelebrationStage.h"

#include <algorithm>

using namespace ui_test;

namespace {

// Drives the celebration popup in a running scene and checks what it shows, pays and plays for
// different rewards. Rewards are built here and queued through RewardManager before the popup is
// queued; a test then waits for the popup to ask for input, reads popup, stage and profile, and
// only then ends the wait. That order is what tells a payment made before the tap from one made by
// it. The caption test needs no scene and builds its texts straight from a reward.
CelebrationReward Reward(CelebrationRewardOrigin origin, CelebrationRewardType type, int amount) {
  CelebrationReward r;
  r.CelebrationRewardOrigin = origin;
  r.rewardType = type;
  r.amount = amount;
  return r;
}

struct Celebration : PlayFixture {
  // Looked up anew at each call. Some tests still read the popup's stage through it after the
  // popup has closed.
  CelebrationPopup* popup() { return ui->GetScreen<CelebrationPopup>("CelebrationPopup"); }
  // The rewards must be queued before the popup, which takes its set from them. A failed ASSERT in
  // here returns only from Open, so the calling test goes on.
  void Open(std::initializer_list<CelebrationReward> rewards) {
    for (const CelebrationReward& r : rewards) RewardManager::AddRewardToUnlock(r, true);
    // Without this flag the popup would take a single reward, as the test with the flag clear
    // shows.
    RewardManager::SetCanShowMultipleQueuedCelebrations(true);
    ui->QueuePopup("CelebrationPopup");
    ASSERT_EQ(Popup(), "CelebrationPopup");
  }
  // Allows at most 600 frames; a result of zero or less counts as the popup never having reached
  // its wait.
  bool WaitForContinue() { return FramesUntil([this] { return popup()->isWaitingForInput(); }, 600) > 0; }
  // The key is down for one frame and up for the next, so the game sees a whole press and a later
  // one starts fresh.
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
  // Read after opening but before the wait, so the 3 keys must arrive between here and the moment
  // the popup asks for its tap.
  int gems = profile().amountOfKeys();
  ASSERT_TRUE(WaitForContinue());
  EXPECT_EQ(profile().amountOfKeys(), gems + 3) << "paid before the continue tap";
  EXPECT_TRUE(profile().pendingRewards().empty());
  ASSERT_TRUE(Tap("CelebrationPopup", "continueButton"));
  EXPECT_NE(Popup(), "CelebrationPopup") << "the last reward closes the popup";
  // Open set this flag; closing the popup has to clear it again, or the next celebration would
  // start with it on.
  EXPECT_FALSE(RewardManager::canShowMultipleQueuedCelebrations());
}

TEST_F(Celebration, InABoxFirstSetOnlyTheFirstWaitsForATap) {
  // Box rewards go to the front of the queue: the normal box comes first.
  Open({Reward(CelebrationRewardOrigin::ChestMini, CelebrationRewardType::coins, 50),
        Reward(CelebrationRewardOrigin::SuperChest, CelebrationRewardType::coins, 70),
        Reward(CelebrationRewardOrigin::Chest, CelebrationRewardType::coins, 100)});
  // The normal box was queued last and must still stand at index 0. The order of the other two is
  // not checked.
  ASSERT_EQ(popup()->rewardsToUnlock().size(), 3u);
  EXPECT_EQ(popup()->rewardsToUnlock()[0].CelebrationRewardOrigin, CelebrationRewardOrigin::Chest);
  EXPECT_TRUE(popup()->hasBox());
  // Two seconds without a tap show that time alone does not open the box.
  Seconds(2.0);
  EXPECT_FALSE(popup()->celebrationHasStarted()) << "the box waits for its tap";
  int coins = profile().amountOfCoins();
  ASSERT_TRUE(Tap("CelebrationPopup", "openButton"));
  // Each pass is one reward, counted from 0. The tap at the end of passes 0 and 1 must already
  // have started the next reward; after pass 2 the popup is gone, so that check is skipped.
  for (int shown = 0; shown < 3; ++shown) {
    ASSERT_TRUE(WaitForContinue()) << shown;
    EXPECT_EQ(popup()->currentReward(), shown);
    EXPECT_EQ(popup()->hasBox(), shown == 0) << "the box goes after the one box reward";
    ASSERT_TRUE(Tap("CelebrationPopup", "continueButton"));
    if (shown < 2) {
      EXPECT_TRUE(popup()->celebrationHasStarted()) << "the next opens by itself";
    }
  }
  // 50 + 70 + 100 = 220: all three are paid, whatever their place in the queue.
  EXPECT_EQ(profile().amountOfCoins(), coins + 220);
  EXPECT_EQ(profile().stats().Get(Stat::ChestesOpened), 1) << "only the normal box counts as opened";
  EXPECT_NE(Popup(), "CelebrationPopup");
}

TEST_F(Celebration, TheBoxOnTheStageBurstsOpenAndItsRewardFliesOutWithItsSound) {
  // Taking the one-shots also empties the list, so each call answers only for sounds played since
  // the last take.
  auto played = [this](std::string_view clip) {
    auto shots = e.audio().TakeOneShots();
    return std::any_of(shots.begin(), shots.end(), [clip](const auto& s) { return s.clip == clip; });
  };
  // Kept from before the popup opens, so the same widget can be checked while dimmed and again
  // after the close.
  auto* menu = ui->GetScreenFromCache("FrontUI")->gameObject()->GetComponent<engine::ui::Widget>();
  // Queued with the super chest first, yet the coins of the normal box are shown first and the gem
  // second.
  Open({Reward(CelebrationRewardOrigin::SuperChest, CelebrationRewardType::keys, 2),
        Reward(CelebrationRewardOrigin::Chest, CelebrationRewardType::coins, 100)});
  const CelebrationStage* stage = popup()->stage();
  ASSERT_NE(stage, nullptr);
  EXPECT_TRUE(stage->active());
  EXPECT_LT(menu->alpha, 0.5f) << "the menu steps back from the stage";
  EXPECT_TRUE(stage->boxShown());
  EXPECT_EQ(stage->clip(), CelebrationStage::BoxClip::Idle);
  Seconds(1.0);
  EXPECT_EQ(stage->lidAngle(), 0.0f) << "shut until the tap";
  // Drops the sounds of the opening, so what is found later was played after the tap.
  e.audio().TakeOneShots();
  ASSERT_TRUE(Tap("CelebrationPopup", "openButton"));
  EXPECT_EQ(stage->clip(), CelebrationStage::BoxClip::Open);
  // The two waits bracket the burst: at 0.6 s after the tap there is no reward and no sound, at
  // 1.2 s the lid is past 90 degrees and the coins are out.
  Seconds(0.6);
  EXPECT_EQ(stage->rewardShown(), "") << "the reward waits inside while the box strains";
  EXPECT_FALSE(played(common::clips::chestOpen));
  Seconds(0.6);
  EXPECT_GT(stage->lidAngle(), 90.0f);
  EXPECT_EQ(stage->rewardShown(), "coins");
  EXPECT_TRUE(played(common::clips::chestOpen)) << "as the reward flies out";
  ASSERT_TRUE(WaitForContinue());
  // This tap moves on to the super chest's reward, which needs no openButton of its own.
  ASSERT_TRUE(Tap("CelebrationPopup", "continueButton"));
  ASSERT_TRUE(WaitForContinue());
  EXPECT_EQ(stage->rewardShown(), "gem");
  EXPECT_FALSE(stage->boxShown()) << "the one box went with its reward";
  ASSERT_TRUE(Tap("CelebrationPopup", "continueButton"));
  EXPECT_NE(Popup(), "CelebrationPopup");
  // The stage object outlives the close and is only switched off, which is why the pointer can
  // still be read.
  EXPECT_FALSE(stage->active());
  EXPECT_EQ(menu->alpha, 1.0f) << "the menu back as it was";
}

TEST_F(Celebration, APressHeldWhenTheAppWentAwayIsLetGoOnItsReturn) {
  Open({Reward(CelebrationRewardOrigin::Chest, CelebrationRewardType::coins, 100)});
  // Called directly and with no release after it, so the press is still held when the focus goes.
  popup()->OnPressed();
  e.SetFocus(false);
  // One frame runs without focus, so the loss and the return are not folded into the same frame.
  Frame();
  e.SetFocus(true);
  Seconds(0.1);
  EXPECT_TRUE(popup()->celebrationHasStarted()) << "the box opens as if the finger had lifted";
}

TEST_F(Celebration, ACharacterUnlockPaysNothingAndTheBackKeyEndsTheWait) {
  // The amount is 500 rather than 0, so a payment made by mistake would show in one of the
  // balances below.
  CelebrationReward unlock = Reward(CelebrationRewardOrigin::CharacterUnlock, CelebrationRewardType::character, 500);
  int coins = profile().amountOfCoins(), gems = profile().amountOfKeys();
  // Emptied before opening, so an unlock clip found later belongs to this celebration.
  e.audio().TakeOneShots();
  Open({unlock});
  ASSERT_TRUE(WaitForContinue());
  auto shots = e.audio().TakeOneShots();
  EXPECT_TRUE(std::any_of(shots.begin(), shots.end(), [](const auto& s) { return s.clip == common::clips::unlock; }));
  EXPECT_TRUE(popup()->stage()->characterShown()) << "the new runner stands on the stage";
  EXPECT_EQ(profile().amountOfCoins(), coins);
  EXPECT_EQ(profile().amountOfKeys(), gems);
  // Nothing was paid, but the reward must still leave the pending list, or it would be celebrated
  // again.
  EXPECT_TRUE(profile().pendingRewards().empty());
  // The back key does here what the continue tap does elsewhere: it ends the wait, and with no
  // reward left the popup closes.
  PressBack();
  EXPECT_NE(Popup(), "CelebrationPopup");
  EXPECT_FALSE(popup()->stage()->characterShown());
}

TEST_F(Celebration, ANewBestShowsTheHelmetOnTheStageUntilTheTap) {
  Open({Reward(CelebrationRewardOrigin::NewHighScore, CelebrationRewardType::highscore, 0)});
  ASSERT_TRUE(WaitForContinue());
  EXPECT_EQ(popup()->stage()->rewardShown(), "helm");
  EXPECT_FALSE(popup()->stage()->boxShown());
  ASSERT_TRUE(Tap("CelebrationPopup", "continueButton"));
  // Read after the popup has closed: the stage must not keep the helmet for the next celebration.
  EXPECT_EQ(popup()->stage()->rewardShown(), "");
}

TEST_F(Celebration, WithTheFlagClearOnlyTheLastAddedRewardShowsAndTheRestWait) {
  // Queued by hand instead of through Open, because Open would set the flag.
  RewardManager::AddRewardToUnlock(Reward(CelebrationRewardOrigin::Chest, CelebrationRewardType::coins, 10), true);
  RewardManager::AddRewardToUnlock(Reward(CelebrationRewardOrigin::SuperChest, CelebrationRewardType::keys, 2), true);
  ui->QueuePopup("CelebrationPopup");
  // Only the super chest's keys, added last, are taken. The normal box does not push ahead of them
  // here.
  ASSERT_EQ(popup()->rewardsToUnlock().size(), 1u);
  EXPECT_EQ(popup()->rewardsToUnlock()[0].rewardType, CelebrationRewardType::keys);
  ASSERT_TRUE(WaitForContinue());
  ASSERT_TRUE(Tap("CelebrationPopup", "continueButton"));
  EXPECT_NE(Popup(), "CelebrationPopup");
  EXPECT_EQ(profile().pendingRewards().size(), 1u) << "the older box waits for a later celebration";
}

TEST(CelebrationCaption, TextsByReward) {
  engine::Engine e{testing_support::TestOptions()};
  // The expected captions are the English texts, so that language has to be loaded before any
  // caption is built.
  e.Service<common::Strings>().Load(e.resources(), "English");
  struct Case {
    CelebrationReward reward;
    std::string big;
    bool shown;
  };
  // A power-up reward also needs its powerupType, which Reward() does not set.
  CelebrationReward booster = Reward(CelebrationRewardOrigin::Chest, CelebrationRewardType::powerup, 2);
  booster.powerupType = PropType::scorebooster;
  // The rows cover the thousands separator, one gem against several, a power-up, a character and a
  // reward with no caption.
  const Case cases[] = {
      {Reward(CelebrationRewardOrigin::Chest, CelebrationRewardType::coins, 12500), "12,500 COINS", true},
      {Reward(CelebrationRewardOrigin::Chest, CelebrationRewardType::keys, 1), "1 GEM", true},
      {Reward(CelebrationRewardOrigin::Chest, CelebrationRewardType::keys, 2), "2 GEMS", true},
      {booster, "2x SCORE BOOSTER", true},
      {Reward(CelebrationRewardOrigin::CharacterUnlock, CelebrationRewardType::character, 0), "MAPLE UNLOCKED!", true},
      {Reward(CelebrationRewardOrigin::NewHighScore, CelebrationRewardType::highscore, 0), "", false},
  };
  for (const Case& c : cases) {
    // The name is passed for every case, but only the character unlock may show it.
    CelebrationPopup::Caption caption = CelebrationPopup::CaptionFor(c.reward, "MAPLE");
    EXPECT_EQ(caption.big, c.big);
    EXPECT_EQ(caption.shown, c.shown) << c.big;
  }
}
