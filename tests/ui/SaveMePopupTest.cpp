// The revive offer: its price and buttons, its clock, and every way it closes.
#include "PlayFixture.h"
#include "engine/Log.h"
#include "run/Revive.h"
#include "ui/BackBtn.h"
#include "ui/SaveMePopup.h"
#include "ui/UISliderInController.h"

using namespace ui_test;

namespace {

// Kills the runner in a running game and follows the revive offer through payment, refusal,
// timeout and video until the run resumes or the game-over screen appears. SetUp starts the run,
// so a test here begins with a live runner and calls Die when its prices and gems are set. The
// price and revive count are kept by SaveMeManager across the deaths of a run. Tests that need
// several fresh runs build their own PlayScene instead of using this fixture.
struct SaveMe : PlayFixture {
  void SetUp() override { Play(); }
  SaveMePopup* popup() { return ui->GetScreen<SaveMePopup>("SaveMePopup"); }
  // Back to running after a granted revive.
  void RunOn() { ASSERT_GT(FramesUntil([this] { return Running() && !game->isPaused(); }, 600), 0); }
  // One frame with the key down delivers the press; the release is seen by whichever frame the
  // caller runs next.
  void PressBack() {
    e.input().SetKey(engine::Key::Escape, true);
    Frame();
    e.input().SetKey(engine::Key::Escape, false);
  }
};

}  // namespace

TEST_F(SaveMe, ThePriceDoublesAndDecidesTheWaysToPay) {
  // The video pays the first revive and gems the other three: 2 + 4 + 8 = 14, so 20 are enough
  // throughout.
  profile().SetAmountOfKeys(20);
  struct Death {
    int price;
    bool video, keys;
    const char* pay;
  };
  // The video is offered at prices 1 and 2, gems from 2 up, so only the second death shows both
  // buttons.
  for (Death d : {Death{1, true, false, "WatchVideoBtn"}, Death{2, true, true, "UseKeysBtn"},
                  Death{4, false, true, "UseKeysBtn"}, Death{8, false, true, "UseKeysBtn"}}) {
    Die();
    EXPECT_EQ(SaveMeManager::GetNumberOfKeysToSaveMe(), d.price);
    EXPECT_EQ(CanTap("SaveMePopup", "WatchVideoBtn"), d.video) << "price " << d.price;
    EXPECT_EQ(CanTap("SaveMePopup", "UseKeysBtn"), d.keys) << "price " << d.price;
    int keys = profile().amountOfKeys();
    ASSERT_TRUE(Tap("SaveMePopup", d.pay));
    EXPECT_EQ(profile().amountOfKeys(), keys - (std::string(d.pay) == "UseKeysBtn" ? d.price : 0));
    RunOn();
  }
  // A new run starts at 1 again.
  ui->GoToMainMenuFromGame();
  // Gives the menu a frame to come up before Play taps its button.
  Frame();
  Play();
  EXPECT_EQ(SaveMeManager::GetNumberOfKeysToSaveMe(), 1);
}

TEST_F(SaveMe, TooFewGemsSayWhyAndTheClockGoesOn) {
  SaveMeManager::IncrementNumberOfUsedKeys();
  SaveMeManager::IncrementNumberOfUsedKeys();  // price 4
  // One gem short of the price, the closest case that must be refused.
  profile().SetAmountOfKeys(3);
  Die();
  float before = popup()->timeLeft;
  ASSERT_TRUE(Tap("SaveMePopup", "UseKeysBtn"));
  EXPECT_EQ(Popup(), "SaveMePopup");
  EXPECT_EQ(profile().amountOfKeys(), 3);
  // The tap itself runs two frames, so a clock that goes on has already dropped.
  EXPECT_LT(popup()->timeLeft, before);
  EXPECT_EQ(UISliderInController::Instance()->shownText(), "Not Enough Keys");
}

TEST(SaveMeDecline, IsIgnoredInTheFirstSecondByTheButtonAndTheBackKeyAlike) {
  for (bool backKey : {false, true}) {
    SCOPED_TRACE(backKey ? "back key" : "decline button");
    PlayScene s;
    s.Play();
    s.Die();
    auto* popup = s.ui->GetScreen<SaveMePopup>("SaveMePopup");
    // Both ways take two frames, so the timings below hold for either. The key has no button to
    // miss, hence the plain true.
    auto decline = [&] {
      if (!backKey) return s.Tap("SaveMePopup", "CancelButton");
      s.e.input().SetKey(engine::Key::Escape, true);
      s.Frame();
      s.e.input().SetKey(engine::Key::Escape, false);
      s.Frame();
      return true;
    };
    // The offer starts at 10 seconds. After 0.9 about 9.1 are left, and the two frames of the
    // decline still fall inside the first second. Another 0.2 brings it to about 8.9, where the
    // same decline is accepted.
    s.Seconds(0.9);
    EXPECT_GE(popup->timeLeft, 9.0f);
    ASSERT_TRUE(decline());
    EXPECT_EQ(s.Popup(), "SaveMePopup");
    s.Seconds(0.2);
    EXPECT_LT(popup->timeLeft, 9.0f);
    ASSERT_TRUE(decline());
    EXPECT_EQ(s.Popup(), "");
    ASSERT_GT(s.FramesUntil([&] { return s.Top() == "GameoverUI"; }), 0);
  }
}

TEST_F(SaveMe, RunningOutOfTimeEndsTheRunLikeDeclining) {
  Die();
  // Eleven seconds of frames cover the ten of the offer and the short overrun below zero at which
  // it closes.
  ASSERT_GT(FramesUntil([this] { return Popup().empty(); }, 60 * 11), 0);
  EXPECT_NEAR(popup()->timeLeft, -0.2f, 0.05f);
  ASSERT_GT(FramesUntil([this] { return Top() == "GameoverUI"; }), 0);
  EXPECT_EQ(profile().numberOfRuns(), 1);
}

TEST(SaveMeClock, StopsHoweverThePopupCloses) {
  enum class Close { Gems, Video, Decline, BackKey, Requeue };
  for (Close how : {Close::Gems, Close::Video, Close::Decline, Close::BackKey, Close::Requeue}) {
    PlayScene s;
    s.profile().SetAmountOfKeys(20);
    s.Play();
    // One used revive raises the price from 1 to 2, the only price at which both the gem and the
    // video button can be tapped.
    SaveMeManager::IncrementNumberOfUsedKeys();  // the second death of a run: both buttons
    s.Die();
    // Past the first second, or the decline and the back key would be ignored.
    s.Seconds(1.5);
    auto* p = s.ui->GetScreen<SaveMePopup>("SaveMePopup");
    bool revived = how == Close::Gems || how == Close::Video;
    switch (how) {
      case Close::Gems: ASSERT_TRUE(s.Tap("SaveMePopup", "UseKeysBtn")); break;
      case Close::Video: ASSERT_TRUE(s.Tap("SaveMePopup", "WatchVideoBtn")); break;
      case Close::Decline: ASSERT_TRUE(s.Tap("SaveMePopup", "CancelButton")); break;
      case Close::BackKey:
        s.e.input().SetKey(engine::Key::Escape, true);
        s.Frame();
        s.e.input().SetKey(engine::Key::Escape, false);
        break;
      case Close::Requeue:
        // The coin shop button's way: close, and queue the offer again.
        s.ui->ClosePopup("SaveMePopup");
        s.Frame();
        s.ui->QueuePopup("SaveMePopup");
        EXPECT_NEAR(p->timeLeft, SaveMePopup::kOfferSeconds, 1.5 * kStep) << "a fresh ten seconds";
        s.ui->ClosePopup("SaveMePopup");
        revived = false;
        break;
    }
    EXPECT_EQ(s.Popup(), "") << static_cast<int>(how);
    float left = p->timeLeft;
    // Longer than the whole offer: a clock still running from about 8.5 would pass zero in this
    // time and end the run.
    s.Seconds(12.0);
    EXPECT_FLOAT_EQ(p->timeLeft, left) << "the clock of a closed offer stands still";
    if (revived) {
      EXPECT_TRUE(s.Running()) << "no late skip after the revive";
      EXPECT_EQ(s.Top(), "IngameUI");
      // A run is counted at its game over, so a revived one has not been counted yet.
      EXPECT_EQ(s.profile().numberOfRuns(), 0);
    } else if (how != Close::Requeue) {
      EXPECT_EQ(s.Top(), "GameoverUI");
      EXPECT_EQ(s.profile().numberOfRuns(), 1) << "one game over";
    }
  }
}

TEST_F(SaveMe, ASecondTapWhileTheVideoPlaysIsTheSameRevive) {
  // The video now takes a second, which leaves time to press again before its result arrives.
  adScript->showSeconds = 1.0;
  int used = SaveMeManager::GetNumberOfSavMe();
  Die();
  ASSERT_TRUE(Tap("SaveMePopup", "WatchVideoBtn"));
  EXPECT_TRUE(popup()->videoPending());
  // Calls the handlers directly, so the popup's own handling of repeats is tested whether or not
  // the buttons can still be tapped.
  popup()->WatchVideoOnClick();
  popup()->UseKeysOnClick();
  float left = popup()->timeLeft;
  Seconds(0.5);
  EXPECT_FLOAT_EQ(popup()->timeLeft, left) << "the offer waits for the video";
  // 0.5 + 0.6 = 1.1 seconds, just past the end of the video.
  Seconds(0.6);
  EXPECT_EQ(Popup(), "");
  EXPECT_EQ(SaveMeManager::GetNumberOfSavMe(), used + 1);
  // One revive doubles the price once, from 1 to 2; a second one counted would make it 4.
  EXPECT_EQ(SaveMeManager::GetNumberOfKeysToSaveMe(), 2);
  RunOn();
}

TEST_F(SaveMe, AVideoThatFailedToShowRevivesNothing) {
  adScript->showResult = ads::ScriptedAdProvider::ShowResult::FailedToShow;
  int used = SaveMeManager::GetNumberOfSavMe();
  Die();
  Seconds(1.0);  // past the first second, when the back key is heard
  ASSERT_TRUE(Tap("SaveMePopup", "WatchVideoBtn"));
  EXPECT_EQ(Popup(), "SaveMePopup");
  EXPECT_TRUE(game->isDead);
  EXPECT_TRUE(CanTap("SaveMePopup", "WatchVideoBtn")) << "the offer goes on";
  // A report that comes after the offer closed finds nothing to pay.
  adScript->showResult = ads::ScriptedAdProvider::ShowResult::Watched;
  // Half a second of video lets the back key close the offer first; the watched report then
  // arrives within the second that follows.
  adScript->showSeconds = 0.5;
  ASSERT_TRUE(Tap("SaveMePopup", "WatchVideoBtn"));
  PressBack();
  Seconds(1.0);
  EXPECT_EQ(SaveMeManager::GetNumberOfSavMe(), used);
  EXPECT_EQ(Top(), "GameoverUI");
}
