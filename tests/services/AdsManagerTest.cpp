// The advertising manager against a scripted network: what it asks for
// again and when, and that a request pays once, for what the network reported.
#include "services/Ads_Manager.h"
#include "services/ScriptedAdProvider.h"

#include <gtest/gtest.h>

#include <memory>

using ads::ScriptedAdProvider;
using Kind = Ads_Manager::AdKind;

namespace {

struct Ads : ::testing::Test {
  Ads_Manager m;
  ScriptedAdProvider* net = nullptr;
  void SetUp() override {
    auto p = std::make_unique<ScriptedAdProvider>();
    // Kept before the move, which empties p. The manager owns the provider from then on, so net
    // must not be used once another has been handed over.
    net = p.get();
    m.UseProvider(std::move(p));
  }
  // The seconds between successive calls of `call` over `seconds` of frames.
  std::vector<double> Gaps(const std::string& call, double seconds) {
    std::vector<double> gaps;
    int seen = net->Count(call);
    // The first gap counts from this moment, so it equals the full wait only if the last attempt
    // has just been made.
    double last = m.now();
    // A quarter of a second is exact in binary, so the steps add up without rounding and gaps can
    // be compared for equality. Two calls within one step would show as a single gap.
    for (double t = 0; t < seconds; t += 0.25) {
      m.Update(0.25);
      if (net->Count(call) > seen) {
        seen = net->Count(call);
        gaps.push_back(m.now() - last);
        last = m.now();
      }
    }
    return gaps;
  }
};

}  // namespace

TEST_F(Ads, AFailedLoadIsAskedAgainAfterADoublingWaitUpToTheCap) {
  net->fillInterstitial = false;
  m.Start();
  EXPECT_EQ(net->Count("LoadInterstitial"), 1);
  // These waits add up to 254 s, and the next attempt would come at 318 s, outside the 260 s
  // watched.
  EXPECT_EQ(Gaps("LoadInterstitial", 260.0), (std::vector<double>{2, 4, 8, 16, 32, 64, 64, 64}));
  // Filled at last: loaded, and nothing more is asked for until it is used.
  net->fillInterstitial = true;
  // The next attempt is due 58 s from here, so 70 s are enough to reach it.
  Gaps("LoadInterstitial", 70.0);
  ASSERT_TRUE(m.IsLoaded(Kind::Interstitial));
  int loads = net->Count("LoadInterstitial");
  // Longer than the 64 s cap, so a retry still pending would show up.
  m.Update(200.0);
  EXPECT_EQ(net->Count("LoadInterstitial"), loads);
  // A close asks for the next one at once; so does a failed show.
  m.ShowInterstitial();
  EXPECT_EQ(net->Count("LoadInterstitial"), loads + 1);
  net->showResult = ScriptedAdProvider::ShowResult::FailedToShow;
  m.ShowInterstitialPanels();
  // One load at the start and one after the failed show; this call used the rewarded ad.
  EXPECT_EQ(net->Count("LoadRewarded"), 2);
  EXPECT_TRUE(m.IsLoaded(Kind::RewardedVideo));
}

TEST_F(Ads, AFailedStartIsTriedAgainAndOnlyASuccessfulOneCounts) {
  net->initOk = false;
  m.Start();
  EXPECT_FALSE(m.isAdInitialized);
  EXPECT_EQ(net->Count("LoadInterstitial"), 0);
  // Tries at 2, 6 and 14 s; the fourth is due at 30 s, which the 20 s below reach.
  EXPECT_EQ(Gaps("Initialize", 15.0), (std::vector<double>{2, 4, 8}));
  net->initOk = true;
  Gaps("Initialize", 20.0);
  EXPECT_TRUE(m.isAdInitialized);
  EXPECT_TRUE(m.CheckInitialization());
  EXPECT_EQ(net->Count("LoadInterstitial"), 1);
  EXPECT_EQ(net->Count("LoadRewarded"), 1);
  EXPECT_EQ(net->Count("CreateBanner"), Ads_Manager::kBannerSlots);
  int starts = net->Count("Initialize");
  m.Update(100.0);
  EXPECT_EQ(net->Count("Initialize"), starts) << "started once";
}

TEST_F(Ads, AStartThatIsUnderWayIsNotAskedTwice) {
  net->holdInit = true;
  // The first check sends the request itself, and the second finds it still unanswered.
  EXPECT_FALSE(m.CheckInitialization());
  EXPECT_FALSE(m.CheckInitialization());
  EXPECT_EQ(net->Count("Initialize"), 1);
  net->AnswerInit();
  EXPECT_TRUE(m.CheckInitialization());
}

TEST_F(Ads, ARequestPaysOnceForWhatTheNetworkReported) {
  m.Start();
  struct Case {
    Kind kind;
    ScriptedAdProvider::ShowResult result;
    bool paid;
  };
  using R = ScriptedAdProvider::ShowResult;
  // A rewarded ad pays only when watched to the end, an interstitial also when closed early, and a
  // failed show never pays.
  for (Case c : {Case{Kind::RewardedVideo, R::Watched, true}, Case{Kind::RewardedVideo, R::ClosedEarly, false},
                 Case{Kind::RewardedVideo, R::FailedToShow, false}, Case{Kind::Interstitial, R::Watched, true},
                 Case{Kind::Interstitial, R::ClosedEarly, true}, Case{Kind::Interstitial, R::FailedToShow, false}}) {
    SCOPED_TRACE(static_cast<int>(c.kind) * 10 + static_cast<int>(c.result));
    net->showResult = c.result;
    net->showSeconds = 1.0;
    // Each report is kept, so a second payment would show as an extra element.
    std::vector<bool> reports;
    ASSERT_TRUE(m.ShowForReward({c.kind}, [&reports](bool paid) { reports.push_back(paid); }));
    if (c.result != R::FailedToShow) {
      // The refused request would report true if its callback were ever called, which the
      // comparison below would catch.
      EXPECT_FALSE(m.ShowForReward({Kind::Interstitial, Kind::RewardedVideo}, [&reports](bool) { reports.push_back(true); }))
          << "one at a time";
    }
    // Two seconds outlast the one-second show.
    m.Update(2.0);
    // Late and repeated reports of the network find nothing left to pay.
    m.OnRewardedEarned();
    m.OnRewardedClosed();
    m.OnInterstitialClosed();
    EXPECT_EQ(reports, std::vector<bool>{c.paid});
  }
}

TEST_F(Ads, ANetworkReplacedDuringAShowPaysNothing) {
  m.Start();
  net->showSeconds = 5.0;
  std::vector<bool> reports;
  ASSERT_TRUE(m.ShowForReward({Kind::RewardedVideo}, [&reports](bool paid) { reports.push_back(paid); }));
  // The show is still under way, as no time has passed. The open request is answered with false,
  // and the reports that follow must add nothing.
  m.UseProvider(std::make_unique<ScriptedAdProvider>());
  m.OnRewardedEarned();
  m.OnRewardedClosed();
  EXPECT_EQ(reports, std::vector<bool>{false});
}
