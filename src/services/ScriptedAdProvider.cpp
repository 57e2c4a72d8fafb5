/*
 * Logs the requests it receives and answers them from its public switches. Starts and loads report
 * inside the call itself, unless a hold switch parks them until AnswerInit or AnswerLoads. A show
 * counts showLeft_ down through Advance, and EndShow sends the last reports. Listeners must
 * therefore be ready for a report before their own request has returned.
 */
#include "services/ScriptedAdProvider.h"

#include <algorithm>

namespace ads {

int ScriptedAdProvider::Count(const std::string& call) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

void ScriptedAdProvider::Initialize(const std::string& /*appId*/) {
  calls.push_back("Initialize");
  if (holdInit) {
    initHeld_ = true;
    return;
  }
  if (listener()) listener()->OnInitialized(initOk, initOk ? "" : "scripted failure");
}

void ScriptedAdProvider::AnswerInit() {
  if (!initHeld_) return;
  // Cleared before the report: a listener that starts the network again while holdInit is set
  // marks a new held start, which clearing afterwards would lose.
  initHeld_ = false;
  if (listener()) listener()->OnInitialized(initOk, initOk ? "" : "scripted failure");
}

void ScriptedAdProvider::CreateBanner(int slot, const std::string&, BannerSize, AdPosition) {
  calls.push_back("CreateBanner");
  if (holdLoads)
    heldLoads_.emplace_back(AdFormat::Banner, slot);
  else
    Answer(AdFormat::Banner, slot);
}
void ScriptedAdProvider::ShowBanner(int) { calls.push_back("ShowBanner"); }
void ScriptedAdProvider::HideBanner(int) { calls.push_back("HideBanner"); }
void ScriptedAdProvider::DestroyBanner(int) { calls.push_back("DestroyBanner"); }

void ScriptedAdProvider::LoadInterstitial(const std::string&) {
  calls.push_back("LoadInterstitial");
  if (holdLoads)
    heldLoads_.emplace_back(AdFormat::Interstitial, 0);
  else
    Answer(AdFormat::Interstitial, 0);
}

void ScriptedAdProvider::LoadRewarded(const std::string&) {
  calls.push_back("LoadRewarded");
  if (holdLoads)
    heldLoads_.emplace_back(AdFormat::Rewarded, 0);
  else
    Answer(AdFormat::Rewarded, 0);
}

void ScriptedAdProvider::AnswerLoads() {
  // The held loads are taken out first, so requests made by the listener during these reports
  // collect in the emptied list and wait for the next AnswerLoads.
  auto held = std::move(heldLoads_);
  heldLoads_.clear();
  for (auto [format, slot] : held) Answer(format, slot);
}

void ScriptedAdProvider::Answer(AdFormat format, int slot) {
  AdListener* l = listener();
  if (!l) return;
  // The switches are read when the answer is given, so a held load follows their values at
  // AnswerLoads, not at the request. An unreachable network fills no format.
  bool filled = reachable && (format == AdFormat::Banner         ? fillBanner
                              : format == AdFormat::Interstitial ? fillInterstitial
                                                                 : fillRewarded);
  switch (format) {
    case AdFormat::Banner:
      if (filled)
        l->OnBannerLoaded(slot);
      else
        l->OnBannerFailedToLoad(slot, "no fill");
      return;
    case AdFormat::Interstitial:
      if (filled)
        l->OnInterstitialLoaded();
      else
        l->OnInterstitialFailedToLoad("no fill");
      return;
    case AdFormat::Rewarded:
      if (filled)
        l->OnRewardedLoaded();
      else
        l->OnRewardedFailedToLoad("no fill");
      return;
  }
}

void ScriptedAdProvider::ShowInterstitial() {
  calls.push_back("ShowInterstitial");
  // A failed show returns before appPause, so the app never loses its focus and needs no resume.
  if (showResult == ShowResult::FailedToShow) {
    if (listener()) listener()->OnInterstitialFailedToShow("scripted failure");
    return;
  }
  showing_ = Showing::Interstitial;
  showLeft_ = showSeconds;
  if (appPause) appPause(true);
  // With showSeconds at zero the close is reported before this call returns, so the caller must
  // have recorded its show beforehand.
  if (showSeconds <= 0.0) EndShow();
}

void ScriptedAdProvider::ShowRewarded() {
  calls.push_back("ShowRewarded");
  if (showResult == ShowResult::FailedToShow) {
    if (listener()) listener()->OnRewardedFailedToShow("scripted failure");
    return;
  }
  showing_ = Showing::Rewarded;
  showLeft_ = showSeconds;
  if (appPause) appPause(true);
  // Opening is reported ahead of a possible immediate end, which keeps the order opening, earned,
  // closed even for a show of no length.
  if (listener()) listener()->OnRewardedOpening();
  if (showSeconds <= 0.0) EndShow();
}

void ScriptedAdProvider::Advance(double seconds) {
  if (showing_ == Showing::None) return;
  // With showSeconds at 2, Advance(1.5) leaves 0.5 and a further 0.5 ends the show.
  showLeft_ -= seconds;
  if (showLeft_ <= 0.0) EndShow();
}

void ScriptedAdProvider::EndShow() {
  Showing was = showing_;
  // Cleared before the reports, so showing() is already false inside them although the app is
  // still paused. showResult is read here too, so changing it during a video still decides whether
  // it earns.
  showing_ = Showing::None;
  AdListener* l = listener();
  // A video's reports arrive while it still holds the focus, as a phone's do.
  if (was == Showing::Rewarded && l && showResult == ShowResult::Watched) l->OnRewardedEarned();
  if (l) {
    if (was == Showing::Rewarded)
      l->OnRewardedClosed();
    else
      l->OnInterstitialClosed();
  }
  if (appPause) appPause(false);
}

}  // namespace ads
