/*
 * Plays advertisements against a clock that moves only in Update. Start and load requests queue a
 * job with a due time; Update takes out the jobs that are due, and Finish applies the fault
 * switches, records what is loaded and tells the listener. A show uses up the loaded flag and
 * pauses the app until Update or the close button ends it, so a new load is needed before the next
 * one.
 */
#include "services/LocalAdProvider.h"

#include <algorithm>

namespace ads {
namespace {

// A video closed early by the fault closes after this much of it ran.
constexpr double kClosedEarlyAfter = 1.0;

}  // namespace

// The public faults begin as the settings' own. Finish reads them when a job falls due, so a
// switch changed meanwhile still acts on a load already queued.
LocalAdProvider::LocalAdProvider(const AdSettings& settings, AppPause appPause)
    : faults(settings.faults), settings_(settings), appPause_(std::move(appPause)) {}

void LocalAdProvider::Initialize(const std::string& /*appId*/) {
  pending_.push_back({now_ + settings_.loadSeconds * 0.5, Job::Initialize, 0});
}

void LocalAdProvider::CreateBanner(int slot, const std::string& unitId, BannerSize size, AdPosition position) {
  banners_[slot] = BannerView{unitId, size, position, false, false};
  pending_.push_back({now_ + settings_.loadSeconds, Job::Banner, slot});
}

void LocalAdProvider::ShowBanner(int slot) {
  auto it = banners_.find(slot);
  // A banner that has not loaded stays hidden and the request is not remembered, so the caller has
  // to ask again once the load is reported.
  if (it != banners_.end() && it->second.loaded) it->second.visible = true;
}

void LocalAdProvider::HideBanner(int slot) {
  auto it = banners_.find(slot);
  if (it != banners_.end()) it->second.visible = false;
}

void LocalAdProvider::DestroyBanner(int slot) {
  banners_.erase(slot);
  // The queued load goes with the banner; left behind, it would finish early for a new banner
  // created in the same slot.
  std::erase_if(pending_, [slot](const Pending& p) { return p.job == Job::Banner && p.slot == slot; });
}

void LocalAdProvider::LoadInterstitial(const std::string& /*unitId*/) {
  pending_.push_back({now_ + settings_.loadSeconds, Job::Interstitial, 0});
}

void LocalAdProvider::LoadRewarded(const std::string& /*unitId*/) {
  pending_.push_back({now_ + settings_.loadSeconds, Job::Rewarded, 0});
}

void LocalAdProvider::ShowInterstitial() { Show(AdFormat::Interstitial); }
void LocalAdProvider::ShowRewarded() { Show(AdFormat::Rewarded); }

void LocalAdProvider::Show(AdFormat format) {
  AdListener* l = listener();
  bool rewarded = format == AdFormat::Rewarded;
  bool& loaded = rewarded ? rewardedLoaded_ : interstitialLoaded_;
  // The order of the tests matters: a refusal because something is on show leaves the loaded flag
  // alone, while a failure by fault clears it.
  const char* why = nullptr;
  if (showing_)
    why = "Another advertisement is on show.";
  else if (!loaded)
    why = "No advertisement is loaded.";
  else if (faults.failedToShow)
    why = "The advertisement could not be shown.";
  if (why) {
    // A show that failed used the advertisement up, as a network's does.
    if (!showing_) loaded = false;
    if (!l) return;
    if (rewarded)
      l->OnRewardedFailedToShow(why);
    else
      l->OnInterstitialFailedToShow(why);
    return;
  }
  loaded = false;
  showing_ = Showing{format, 0.0, rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds, false};
  if (appPause_) appPause_(true);
  if (rewarded && l) l->OnRewardedOpening();
}

void LocalAdProvider::Close() {
  if (!showing_) return;
  AdFormat format = showing_->format;
  // The show is cleared and the app resumed before the report, so a listener may start another
  // show from it, and a second Close inside it returns at once.
  showing_.reset();
  if (appPause_) appPause_(false);
  AdListener* l = listener();
  if (!l) return;
  if (format == AdFormat::Rewarded)
    l->OnRewardedClosed();
  else
    l->OnInterstitialClosed();
}

void LocalAdProvider::Finish(const Pending& p) {
  AdListener* l = listener();
  const char* why = faults.offline ? "No network." : nullptr;
  switch (p.job) {
    case Job::Initialize:
      if (!why && faults.failedInitialisation) why = "The advertising network did not start.";
      if (l) l->OnInitialized(why == nullptr, why ? why : "");
      return;
    case Job::Banner: {
      auto it = banners_.find(p.slot);
      if (it == banners_.end()) return;
      if (!why && faults.noFillBanner) why = "No fill.";
      it->second.loaded = why == nullptr;
      if (!l) return;
      if (why)
        l->OnBannerFailedToLoad(p.slot, why);
      else
        l->OnBannerLoaded(p.slot);
      return;
    }
    case Job::Interstitial:
      if (!why && faults.noFillInterstitial) why = "No fill.";
      interstitialLoaded_ = why == nullptr;
      if (!l) return;
      if (why)
        l->OnInterstitialFailedToLoad(why);
      else
        l->OnInterstitialLoaded();
      return;
    case Job::Rewarded:
      if (!why && faults.noFillRewarded) why = "No fill.";
      rewardedLoaded_ = why == nullptr;
      if (!l) return;
      if (why)
        l->OnRewardedFailedToLoad(why);
      else
        l->OnRewardedLoaded();
      return;
  }
}

void LocalAdProvider::Update(double realSeconds) {
  now_ += realSeconds;
  // Reports may ask for new loads; those wait for a later frame.
  std::vector<Pending> due;
  // Due jobs are moved out before any is finished, because a listener may queue new loads during a
  // report, and growing pending_ would invalidate this iterator. Such loads wait for the next
  // Update even with a delay of zero.
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->at <= now_) {
      due.push_back(*it);
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (const Pending& p : due) Finish(p);

  if (!showing_) return;
  showing_->elapsed += realSeconds;
  // The early close comes after one second or half the duration, whichever is less: a 5 second
  // video closes at 1, a 1 second one at 0.5. It returns before the earned report can be sent.
  if (faults.closedEarly && showing_->elapsed >= std::min(kClosedEarlyAfter, showing_->duration * 0.5)) {
    Close();
    return;
  }
  if (showing_->elapsed < showing_->duration) return;
  // Run to its end: a video has earned its reward, and either kind closes by itself.
  if (showing_->format == AdFormat::Rewarded && !showing_->earned) {
    // Earned is reported before Close reports the end, so the listener knows of the reward when
    // the show is over.
    showing_->earned = true;
    if (AdListener* l = listener()) l->OnRewardedEarned();
  }
  Close();
}

}  // namespace ads
