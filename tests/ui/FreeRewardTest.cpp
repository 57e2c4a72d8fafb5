// Free rewards: what the popup pays and when, the buttons' cool-downs, and
// every way the popup closes.
#include "PlayFixture.h"

#include "progression/AchievesManager.h"
#include "progression/FreeRewardManager.h"
#include "ui/BackBtn.h"
#include "ui/FreeRewardButtons.h"
#include "ui/GetFreeRewardPopup.h"

#include "engine/Transform.h"
#include "engine/ui/Label.h"

using namespace ui_test;

namespace {

// A profile that really saves, so "saved at once" can be seen.
struct FreeRewards : ::testing::Test, PlayScene {
  FreeRewards() : PlayScene(FreshDataDir("free")) {}
  // The cool-down clock in UTC seconds. Tests move it by hand; running frames with Seconds()
  // leaves it alone.
  int64_t now = 1'800'000'000;
  // The system is a shared instance, so every test puts in a clock that reads its own fixture's
  // time.
  void SetUp() override { WatchFreeViewSystem::Instance().nowUtcSeconds = [this] { return now; }; }
  GetFreeRewardPopup* popup() { return ui->GetScreen<GetFreeRewardPopup>("GetFreeRewardPopup"); }
  // Opens the popup with all three flags off. The optional callback lets a test count how often
  // the popup reports its closing.
  void Offer(FreeRewardType type, int num, std::function<void()> closed = {}) {
    FreeRewardManager::Instance().SetFreeRewardType(type, num, false, false, false, nullptr, std::move(closed));
  }
  // Down for one frame, up for the next, so the game sees one complete press.
  void PressBack() {
    e.input().SetKey(engine::Key::Escape, true);
    Frame();
    e.input().SetKey(engine::Key::Escape, false);
    Frame();
  }
};

}  // namespace

TEST_F(FreeRewards, EachTypeGrantsItsOwnThing) {
  struct Case {
    FreeRewardType type;
    int coins, gems, headStarts, boosters;
  } cases[] = {
      {FreeRewardType::coins, 7, 0, 0, 0},        {FreeRewardType::viewcoins, 7, 0, 0, 0},
      {FreeRewardType::keys, 0, 7, 0, 0},         {FreeRewardType::viewkeys, 0, 7, 0, 0},
      {FreeRewardType::headstart2000, 0, 0, 7, 0}, {FreeRewardType::scorebooster, 0, 0, 0, 7},
      {FreeRewardType::doublecoins, 0, 0, 0, 0},   {FreeRewardType::notset, 0, 0, 0, 0},
  };
  // The rows share one profile and the grants add up, so each pass reads the balances first and
  // compares only the growth. doublecoins and notset must close like the others but pay nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    int coins = profile().amountOfCoins(), gems = profile().amountOfKeys();
    int hs = profile().GetUpgradeAmount(PropType::headstart2000), sb = profile().GetUpgradeAmount(PropType::scorebooster);
    Offer(c.type, 7);
    ASSERT_EQ(Popup(), "GetFreeRewardPopup");
    ASSERT_TRUE(Tap("GetFreeRewardPopup", "GetButton"));
    EXPECT_EQ(Popup(), "");
    EXPECT_EQ(profile().amountOfCoins() - coins, c.coins);
    EXPECT_EQ(profile().amountOfKeys() - gems, c.gems);
    EXPECT_EQ(profile().GetUpgradeAmount(PropType::headstart2000) - hs, c.headStarts);
    EXPECT_EQ(profile().GetUpgradeAmount(PropType::scorebooster) - sb, c.boosters);
  }
}

TEST_F(FreeRewards, PaidOnceAndNeverAfterClosing) {
  int gems = profile().amountOfKeys();
  Offer(FreeRewardType::viewkeys, 2);
  // Called directly, because after the first grant a tap could no longer reach the button.
  popup()->GetBtnOnClick();
  popup()->GetBtnOnClick();  // a late scheduled grant
  EXPECT_EQ(profile().amountOfKeys(), gems + 2);
  // An interstitial's report arriving after the player closed the popup pays nothing.
  int closed = 0;
  // Two of the flags that Offer leaves off are on here.
  FreeRewardManager::Instance().SetFreeRewardType(FreeRewardType::viewkeys, 2, true, true, false, nullptr,
                                                  [&closed] { ++closed; });
  Seconds(0.3);  // the popup has grown to its size
  ASSERT_TRUE(Tap("GetFreeRewardPopup", "CloseButton")) << "there is always a way out";
  EXPECT_EQ(closed, 1);
  Seconds(1.0);
  // A grant arriving a second after the close must neither pay nor report the closing again: the
  // balance stays at the 2 gems of the first offer.
  popup()->GetBtnOnClick();
  EXPECT_EQ(profile().amountOfKeys(), gems + 2);
  EXPECT_EQ(closed, 1);
}

TEST_F(FreeRewards, TheBackKeyClosesThePopupWithoutTheReward) {
  int coins = profile().amountOfCoins(), closed = 0;
  Offer(FreeRewardType::coins, 50, [&closed] { ++closed; });
  // The popup must use up the press. If it also reached the menu below, FrontUI would not stay on
  // top.
  PressBack();
  EXPECT_EQ(Popup(), "");
  EXPECT_EQ(Top(), "FrontUI") << "one press is one step back";
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(profile().amountOfCoins(), coins);
}

TEST_F(FreeRewards, AButtonPaysOnTheVideosReportAndThenCoolsDown) {
  AchievesManager& achieves = AchievesManager::Instance();
  int coins = profile().amountOfCoins();
  adScript->showResult = ads::ScriptedAdProvider::ShowResult::ClosedEarly;
  ASSERT_TRUE(Tap("FrontUI", "FreeCoinsButton"));
  EXPECT_EQ(Popup(), "") << "a video not watched to its end gives nothing";
  // -1 is what the manager gives while nothing has been reported for this type.
  EXPECT_EQ(achieves.LastReported(AchieveType::Audience), -1) << "nor counts";
  adScript->showResult = ads::ScriptedAdProvider::ShowResult::Watched;
  ASSERT_TRUE(Tap("FrontUI", "FreeCoinsButton"));
  // The video counts as soon as it is watched, before the player takes the reward from the popup.
  EXPECT_EQ(achieves.LastReported(AchieveType::Audience), 1);
  ASSERT_TRUE(Tap("GetFreeRewardPopup", "GetButton"));
  // The payment waits for GetButton; the watched video alone only opens the popup.
  EXPECT_EQ(profile().amountOfCoins(), coins + free_rewards::kMainScreenCoins.num);
  EXPECT_FALSE(profile().isDirty()) << "saved at once";
  // Cooling down for 180 s from the grant, stored as UTC seconds.
  WatchFreeViewSystem& w = WatchFreeViewSystem::Instance();
  // 1,800,000,000 + 180 is stored as the text "1800000180".
  EXPECT_EQ(e.prefs().GetString("GiftNextTimeStr"), std::to_string(now + 180));
  EXPECT_FALSE(w.IsCoolingDownOver(WatchFreeViewSystem::gift));
  EXPECT_EQ(w.GetCoolingDownTime(WatchFreeViewSystem::gift), "03:00");
  // Both kinds of ad are added up, so a video of either kind would be noticed.
  int shown = adScript->Count("ShowRewarded") + adScript->Count("ShowInterstitial");
  ASSERT_TRUE(Tap("FrontUI", "FreeCoinsButton"));
  EXPECT_EQ(adScript->Count("ShowRewarded") + adScript->Count("ShowInterstitial"), shown) << "no video while cooling down";
  // 180 - 61 = 119 seconds are left, shown as 01:59.
  now += 61;
  EXPECT_EQ(w.GetCoolingDownTime(WatchFreeViewSystem::gift), "01:59");
  // Gives the button time to refresh its label. The cool-down clock does not move, so the label
  // must still read 01:59.
  Seconds(1.1);
  engine::Transform* amount = ui->GetScreenFromCache("FrontUI")->transform()->FindDeep("FreeCoinsButton")->Find("Amount");
  EXPECT_EQ(amount->gameObject()->GetComponent<engine::ui::Label>()->text(), "CD 01:59") << "the button says when";
  // 61 + 119 = 180, the exact end: a cool-down with nothing left counts as over.
  now += 119;
  EXPECT_TRUE(w.IsCoolingDownOver(WatchFreeViewSystem::gift));
}

TEST_F(FreeRewards, AMissingOrUnreadableStampIsFree) {
  WatchFreeViewSystem& w = WatchFreeViewSystem::Instance();
  // No stamp has been stored for the coin box yet, and that must mean free, not locked.
  EXPECT_TRUE(w.IsCoolingDownOver(WatchFreeViewSystem::coinBox)) << "never written";
  // A stamp in the old local-time text form does not lock the button.
  e.prefs().SetString("CoinboxNextFreeTimeStr", "12/25/2026 5:03:00 PM");
  EXPECT_TRUE(w.IsCoolingDownOver(WatchFreeViewSystem::coinBox));
  // Replaces the unreadable text with a proper stamp, 180 s from now, and the lock works again.
  w.SetFreeTime(WatchFreeViewSystem::coinBox);
  EXPECT_FALSE(w.IsCoolingDownOver(WatchFreeViewSystem::coinBox));
  EXPECT_EQ(CoolDownLabel(WatchFreeViewSystem::coinBox), "CD 03:00");
  // Again the exact end. The button is free and its label is empty rather than "CD 00:00".
  now += 180;
  EXPECT_TRUE(w.IsCoolingDownOver(WatchFreeViewSystem::coinBox));
  EXPECT_EQ(CoolDownLabel(WatchFreeViewSystem::coinBox), "");
}
