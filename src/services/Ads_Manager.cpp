#include "services/Ads_Manager.h"

#include "common/SingleInstance.h"
#include "engine/Engine.h"

Ads_Manager& Ads_Manager::Instance() { return common::Service<Ads_Manager>(); }

bool Ads_Manager::CheckInitialization() {
  if (isAdInitialized) return true;
  InitializeAds();
  return false;
}

bool Ads_Manager::IsLoaded(AdKind kind) const {
  switch (kind) {
    case AdKind::Interstitial: return standIn.interstitialLoaded;
    case AdKind::RewardedVideo: return standIn.rewardedLoaded;
  }
  return false;
}

void Ads_Manager::ShowInterstitial() {
  if (!isInternet) return;
  if (!CheckInitialization()) return;
  if (!IsLoaded(AdKind::Interstitial)) return;
  ++standIn.interstitialsShown;
  engine::Log::Info("Advertising stand-in: an interstitial is shown.");
}

void Ads_Manager::ShowInterstitialPanels() {
  if (!isInternet) return;
  if (!CheckInitialization()) return;
  if (!IsLoaded(AdKind::RewardedVideo)) return;
  ++standIn.rewardedShown;
  engine::Log::Info("Advertising stand-in: a rewarded video is shown.");
}

bool Ads_Manager::ShowForReward(const std::vector<AdKind>& order, Finished finished) {
  for (AdKind kind : order) {
    if (!IsLoaded(kind)) continue;
    if (kind == AdKind::Interstitial)
      ++standIn.interstitialsShown;
    else
      ++standIn.rewardedShown;
    engine::Log::Info("Advertising stand-in: a video is shown for a reward.");
    if (standIn.reportAfter <= 0.0f) {
      if (finished) finished(standIn.watched);
    } else {
      engine::Engine::Current().scheduler().Start(this, ReportLater(standIn.reportAfter, standIn.watched, std::move(finished)));
    }
    return true;
  }
  return false;
}

engine::Routine Ads_Manager::ReportLater(float seconds, bool watched, Finished finished) {
  co_await engine::WaitRealSeconds{seconds};
  if (finished) finished(watched);
}
