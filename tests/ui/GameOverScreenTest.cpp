// The game-over screen: the count, the banking, the best score, doubling.
#include "PlayFixture.h"
#include "ui/CelebrationPopup.h"
#include "ui/GameOverScreen.h"
#include "ui/UISliderInController.h"

using namespace ui_test;

namespace {

// Ends runs with chosen numbers and checks what the game-over screen counts, banks, records and
// offers. The screen works in order: won rewards first, then banking and the coin count, then the
// footer, and last the doubling button, so tests wait for each stage before reading it. EndRun
// takes the player's way through the declined revive; tests that need a saved profile or several
// runs build their own scene and skip the revive directly.
struct GameOver : PlayFixture {
  // Null until EndRun has brought the screen to the top.
  GameOverScreen* over = nullptr;
  // A run with these numbers ends (declined revive) and its screen opens.
  void EndRun(int score, int coins, int gems) {
    Play();
    stats().SetScore(score);
    stats().SetCoins(coins);
    stats().SetGems(gems);
    game->TriggerPause(true, false);  // hold the score where it was set
    game->TriggerPause(false, false);
    Die();
    // Set again because the score may have moved between the first setting and the death.
    stats().SetScore(score);
    Seconds(1.1);
    // A failed ASSERT here leaves only EndRun; the calling test goes on with whatever state was
    // reached.
    ASSERT_TRUE(Tap("SaveMePopup", "CancelButton"));
    ASSERT_GT(FramesUntil([this] { return Top() == "GameoverUI"; }), 0);
    over = ui->GetScreen<GameOverScreen>("GameoverUI");
    ASSERT_NE(over, nullptr);
  }
};

}  // namespace

TEST(GameOverCount, TakesFromATenthsOfASecondToThreeSecondsByTheRunsCoins) {
  // The values lie on a line from 0.3 s at 0 coins to 3 s at 200: 100 coins give 0.3 + 2.7 / 2 =
  // 1.65. Above 200 the time stays at 3 s.
  for (auto [coins, seconds] : {std::pair{0, 0.3f}, {100, 1.65f}, {200, 3.0f}, {5000, 3.0f}})
    EXPECT_FLOAT_EQ(GameOverScreen::CountSeconds(coins), seconds) << coins;
}

TEST_F(GameOver, TheCountOfARunWithoutCoinsIsShortAndOffersNoDoubling) {
  EndRun(500, 0, 0);
  // Measured from the moment the screen is on top. IsCountingUpCoins stays true through the
  // lead-in and the footer slide, so the whole stretch is 1.2 + 0.3 + 0.6 = 2.1 s.
  double from = e.time().timeDouble();
  ASSERT_GT(FramesUntil([this] { return !over->IsCountingUpCoins(); }), 0);
  // 1.2 s before, the count, then the 0.6 s footer slide.
  EXPECT_NEAR(e.time().timeDouble() - from, 1.2 + 0.3 + 0.6, 3 * kStep);
  EXPECT_FALSE(over->canDoubleCoins);
  EXPECT_FALSE(CanTap("GameoverUI", "DoubleBtnBox"));
}

TEST_F(GameOver, TheCountOf200CoinsTakesThreeSeconds) {
  EndRun(500, 200, 0);
  double from = e.time().timeDouble();
  // The same stretch with the longest count: 1.2 + 3.0 + 0.6 = 4.8 s.
  ASSERT_GT(FramesUntil([this] { return !over->IsCountingUpCoins(); }), 0);
  EXPECT_NEAR(e.time().timeDouble() - from, 1.2 + 3.0 + 0.6, 3 * kStep);
  // Offered once the click catcher lets go, 0.7 s later.
  EXPECT_NEAR(FramesUntil([this] { return CanTap("GameoverUI", "DoubleBtnBox"); }) * kStep, 0.7, 2 * kStep);
}

TEST_F(GameOver, TheRunIsBankedOnceAndOnDisk) {
  // A profile that really saves, so "on disk" means something.
  PlayScene s(FreshDataDir("bank"));
  s.Play();
  s.stats().SetCoins(37);
  s.stats().SetGems(3);
  // Read before the death, so the run's own 37 coins and 3 gems are the only growth expected.
  int coins = s.profile().amountOfCoins(), gems = s.profile().amountOfKeys();
  s.Die();
  // Closes the popup by hand and starts the coroutine that skips the revive, instead of waiting
  // for its cancel button.
  s.ui->ClosePopup();
  s.game->StartCoroutine(s.game->SkipRevive());
  ASSERT_GT(s.FramesUntil([&] { return s.Top() == "GameoverUI"; }), 0);
  EXPECT_EQ(s.profile().amountOfCoins(), coins + 37);
  EXPECT_EQ(s.profile().amountOfKeys(), gems + 3);
  // A clean profile after banking means the new balance has already been written.
  EXPECT_FALSE(s.profile().isDirty());
  // Each celebration closed over the screen asks for the second phase again.
  auto* over = s.ui->GetScreen<GameOverScreen>("GameoverUI");
  // Two further calls must leave the balance alone, or every closed celebration would bank the run
  // again.
  over->SetupAfterChest();
  over->SetupAfterChest();
  EXPECT_EQ(s.profile().amountOfCoins(), coins + 37);
  std::filesystem::remove_all(s.e.options().dataDir);
}

TEST_F(GameOver, ANewBestCountsTheBonusAndATieIsNone) {
  // Coins are worth 2 points each at multiplier 1.
  struct Case {
    int best, score, coins;
    bool newBest;
  };
  // 990 + 2 * 10 = 1010 beats 1000; 980 + 20 = 1000 only ties it; 1200 wins without coins; 0
  // against 0 is a tie too.
  for (Case c : {Case{1000, 990, 10, true}, Case{1000, 980, 10, false}, Case{1000, 1200, 0, true}, Case{0, 0, 0, false}}) {
    PlayScene s;
    s.profile().ResetHighestScoreTo(c.best);
    s.Play();
    s.stats().SetCoins(c.coins);
    s.Die();
    // Set after the death, so points earned while running cannot shift the sum.
    s.stats().SetScore(c.score);
    s.ui->ClosePopup();
    s.game->StartCoroutine(s.game->SkipRevive());
    ASSERT_GT(s.FramesUntil([&] { return s.Top() == "GameoverUI"; }), 0);
    auto* over = s.ui->GetScreen<GameOverScreen>("GameoverUI");
    ASSERT_GT(s.FramesUntil([&] { return !over->IsCountingUpCoins(); }), 0);
    EXPECT_EQ(over->newBest(), c.newBest) << c.best << " " << c.score << " " << c.coins;
    // A new best is stored with the coin bonus, 1010 in the first case. Otherwise the old best
    // stays.
    EXPECT_EQ(s.profile().highestScore(), c.newBest ? c.score + 2 * c.coins : c.best);
  }
}

TEST_F(GameOver, DoublingCreditsTheCoinsOnceForAWatchedVideoOnly) {
  EndRun(500, 60, 0);
  ASSERT_GT(FramesUntil([this] { return CanTap("GameoverUI", "DoubleBtnBox"); }, 600), 0);
  // The run's 60 coins are already banked here, so any growth from now on comes from doubling.
  int banked = profile().amountOfCoins();

  // The video failed to show: nothing, and the button may be tried again.
  adScript->showResult = ads::ScriptedAdProvider::ShowResult::FailedToShow;
  ASSERT_TRUE(Tap("GameoverUI", "DoubleBtnBox"));
  EXPECT_EQ(profile().amountOfCoins(), banked);
  ASSERT_TRUE(CanTap("GameoverUI", "DoubleBtnBox"));

  // Watched, after a while: pressing again meanwhile asks for nothing more.
  adScript->showResult = ads::ScriptedAdProvider::ShowResult::Watched;
  // Keeps the video open for half a second, so the second press falls while the first is still
  // pending.
  adScript->showSeconds = 0.5;
  int shown = adScript->Count("ShowInterstitial");
  ASSERT_TRUE(Tap("GameoverUI", "DoubleBtnBox"));
  EXPECT_FALSE(CanTap("GameoverUI", "DoubleBtnBox")) << "disabled at the first press";
  // Calls the handler past the disabled button: the handler itself must refuse a second request.
  over->DoubleOnClick();
  EXPECT_EQ(adScript->Count("ShowInterstitial"), shown + 1);
  // Just longer than the 0.5 s video, so its report has arrived.
  Seconds(0.6);
  EXPECT_EQ(profile().amountOfCoins(), banked + 60);
  EXPECT_EQ(Popup(), "GetFreeRewardPopup") << "the doubled amount is shown";
  // A repeated grant after the payment must add nothing.
  over->DoubleCoinsSet();
  EXPECT_EQ(profile().amountOfCoins(), banked + 60);
}

TEST_F(GameOver, WithoutANetworkTheDoubleButtonSaysSo) {
  EndRun(500, 60, 0);
  ASSERT_GT(FramesUntil([this] { return CanTap("GameoverUI", "DoubleBtnBox"); }, 600), 0);
  // Cut off only now, because the run's own interstitial has already been shown and accounts for
  // the single ad counted below.
  adScript->reachable = false;
  int coins = profile().amountOfCoins();
  ASSERT_TRUE(Tap("GameoverUI", "DoubleBtnBox"));
  EXPECT_EQ(profile().amountOfCoins(), coins);
  EXPECT_EQ(adScript->Count("ShowInterstitial") + adScript->Count("ShowRewarded"), 1) << "only the run's own interstitial";
  // The message comes through the slide-in, whose text is searched for part of the sentence only.
  ASSERT_TRUE(UISliderInController::Instance()->isShowing());
  EXPECT_NE(UISliderInController::Instance()->shownText().find("No connection"), std::string::npos) << UISliderInController::Instance()->shownText();
}

TEST_F(GameOver, AfterTheSecondRunTheRatingPopupComesInsteadOfAnInterstitial) {
  // One run is already counted, so the run ended next is the second.
  profile().SetNumberOfRuns(1);
  EndRun(500, 0, 0);
  EXPECT_EQ(profile().numberOfRuns(), 2);
  EXPECT_EQ(Popup(), "RatingPopup");
  EXPECT_EQ(adScript->Count("ShowInterstitial"), 0);
  EXPECT_EQ(e.prefs().GetInt("NewHighScore", 0), 1);

  // "Later" hands the screen back, and the question is not asked again this session.
  ASSERT_TRUE(Tap("RatingPopup", "LaterButton"));
  EXPECT_EQ(Popup(), "");
  ASSERT_GT(FramesUntil([this] { return CanTap("GameoverUI", "PlayButton"); }), 0);
  ASSERT_TRUE(Tap("GameoverUI", "PlayButton"));
  ASSERT_GT(FramesUntil([this] { return Running(); }), 0);
  // Puts the count back so that the next death makes it 2 again. The condition that brought the
  // popup is met once more, and only the earlier question can hold it back.
  profile().SetNumberOfRuns(1);
  Die();
  Seconds(1.1);
  ASSERT_TRUE(Tap("SaveMePopup", "CancelButton"));
  ASSERT_GT(FramesUntil([this] { return Top() == "GameoverUI"; }), 0);
  // A few frames in which the popup would have had time to appear.
  Frames(5);
  EXPECT_EQ(profile().numberOfRuns(), 2);
  EXPECT_NE(Popup(), "RatingPopup");
}

TEST_F(GameOver, WonRewardsArePaidFirstAndTheRunIsBankedWhenTheirPopupCloses) {
  CelebrationReward box;
  box.CelebrationRewardOrigin = CelebrationRewardOrigin::Chest;
  box.rewardType = CelebrationRewardType::coins;
  box.amount = 1000;
  // Queued before the run ends, so the game-over screen finds it waiting when it opens.
  RewardManager::AddRewardToUnlock(box, true);
  int coins = profile().amountOfCoins();
  EndRun(500, 25, 0);
  EXPECT_EQ(Popup(), "CelebrationPopup");
  // The test never sets this flag; the game-over flow has to, so that all won rewards show in one
  // go.
  EXPECT_TRUE(RewardManager::canShowMultipleQueuedCelebrations());
  EXPECT_EQ(profile().amountOfCoins(), coins) << "nothing banked before the boxes are opened";
  EXPECT_FALSE(over->IsCountingUpCoins());
  // The box opens on a tap, shows its reward and waits for another.
  ASSERT_TRUE(Tap("CelebrationPopup", "openButton"));
  auto* celebration = ui->GetScreen<CelebrationPopup>("CelebrationPopup");
  ASSERT_GT(FramesUntil([&] { return celebration->isWaitingForInput(); }, 600), 0);
  ASSERT_TRUE(Tap("CelebrationPopup", "continueButton"));
  EXPECT_EQ(Popup(), "");
  EXPECT_EQ(RewardManager::rewardsToUnlockCount(), 0);
  // 1000 from the box and 25 from the run, which is banked only once the popup has closed.
  EXPECT_EQ(profile().amountOfCoins(), coins + 1000 + 25);
  // It was false while the popup was open: the count starts with the second phase.
  EXPECT_TRUE(over->IsCountingUpCoins());
}
