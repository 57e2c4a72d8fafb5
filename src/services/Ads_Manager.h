// STAND-IN until advertising lands: there is no advertising SDK on this
// platform yet. Every advertisement counts as loaded and a show reports at
// once that it was watched, so the buttons that pay for a video can be
// played and tested end to end. The real manager replaces this file and
// keeps these names; its SDK reports when a video was really watched.
#pragma once

#include "engine/Routine.h"

#include <functional>
#include <vector>

class Ads_Manager {
 public:
  enum class AdKind { Interstitial, RewardedVideo };
  // Called once when the advertisement closes: whether it was watched to its end.
  using Finished = std::function<void(bool watched)>;

  // The application's manager (one per engine).
  static Ads_Manager& Instance();

  bool isAdInitialized = true;
  bool isInternet = true;

  // True when the SDK is ready; otherwise starts it and answers false (the
  // caller gives up this time).
  bool CheckInitialization();
  void InitializeAds() { isAdInitialized = true; }
  bool IsInternetConnection() const { return isInternet; }
  bool IsLoaded(AdKind kind) const;
  void ShowInterstitial();
  void ShowInterstitialPanels();
  // Shows the first loaded advertisement of `order`; false (nothing shown,
  // `finished` never called) when none is loaded.
  bool ShowForReward(const std::vector<AdKind>& order, Finished finished);

  // What the stand-in does, for tests and staging.
  struct StandIn {
    bool interstitialLoaded = true;
    bool rewardedLoaded = true;
    bool watched = true;        // what a show reports
    float reportAfter = 0.0f;   // real seconds before it reports; 0 reports at once
    int interstitialsShown = 0;
    int rewardedShown = 0;
  } standIn;

 private:
  engine::Routine ReportLater(float seconds, bool watched, Finished finished);
};
