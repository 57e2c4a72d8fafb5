// The advertising settings of the build ("Settings/Ads"): the ids the network
// knows the app by, the retry pacing, and how the desktop's own provider
// behaves, with the fault switches that let a person try every path.
#pragma once

#include <string>
#include <vector>

namespace ads {

struct LocalFaults {
  bool offline = false;
  bool failedInitialisation = false;
  bool noFillBanner = false;
  bool noFillInterstitial = false;
  bool noFillRewarded = false;
  bool failedToShow = false;
  bool closedEarly = false;  // a video closes itself before its end
};

struct AdSettings {
  std::string appID = "timberline-dash-desktop";
  std::string bannerID = "banner-main";
  std::string bannerLargeID = "banner-large";
  std::string interstitialLoadingID = "interstitial-main";
  std::string interstitialPanelsID = "rewarded-main";
  bool enableTestMode = false;
  std::string testBanner = "test-banner", testInterstitial = "test-interstitial", testRewarded = "test-rewarded";
  double retryFirstSeconds = 2.0;
  double retryCapSeconds = 64.0;
  double loadSeconds = 1.5;
  double interstitialSeconds = 5.0;
  double rewardedSeconds = 10.0;
  LocalFaults faults;

  // What is wrong with the text; empty when it reads as settings.
  static std::vector<std::string> Check(const std::string& jsonText);
  // Defaults for anything missing or wrong (after logging it).
  static AdSettings Parse(const std::string& jsonText);
  // "Settings/Ads" from the current engine's resources, or the defaults.
  static AdSettings Load();
};

}  // namespace ads
