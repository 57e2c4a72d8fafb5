/*
 * Keeps six banners, an interstitial and a rewarded video loaded through an AdProvider, and shows
 * them on request. The settings are read and the provider is created on first use; once the
 * provider reports that it has started, OnInitialized requests everything. Load reports update a
 * Loadable per advertisement, and Update, which has to be called regularly, moves the clock and
 * asks again when a retry is due. A full-screen show is held in showing_, one at a time, until a
 * closed or failed report ends it through EndShow. Since reports may arrive from inside a provider
 * call, state is written before the call is made.
 */
#include "services/Ads_Manager.h"

#include "common/SingleInstance.h"
#include "engine/Engine.h"
#include "services/LocalAdProvider.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexed by slot number, in the same order as the positions in RequestBanner. A new or moved slot
// has to be changed in both tables and in the choice of unit there.
constexpr std::array<ads::BannerSize, Ads_Manager::kBannerSlots> kSlotSizes{
    ads::BannerSize::Standard, ads::BannerSize::Standard,        ads::BannerSize::MediumRectangle,
    ads::BannerSize::Standard, ads::BannerSize::Standard,        ads::BannerSize::MediumRectangle};

std::string Seconds(double s) { return std::to_string(static_cast<int>(std::lround(s))) + " s"; }

}  // namespace

Ads_Manager& Ads_Manager::Instance() { return common::Service<Ads_Manager>(); }

Ads_Manager::Ads_Manager() = default;
Ads_Manager::~Ads_Manager() = default;

void Ads_Manager::Configure(const ads::AdSettings& s) {
  // From here on ReadSettings leaves the settings alone, so a Configure made before the first use
  // takes the place of the "Settings/Ads" resource.
  configured_ = true;
  settings_ = s;
  appID = s.appID;
  bannerID = s.bannerID;
  bannerLargeID = s.bannerLargeID;
  // The small corner slots show the plain banner unit, the large corner slot the large one.
  SmallBannerTopLeftLoading = SmallBannerTopRightLoading = s.bannerID;
  LargeBannerBottomLeftLoading = s.bannerLargeID;
  interstitialLoadingID = s.interstitialLoadingID;
  interstitialPanelsID = s.interstitialPanelsID;
  enableTestMode = s.enableTestMode;
  // Comes after the normal ids because it overwrites them: all banner slots then share one test
  // unit. The app id stays the real one.
  if (enableTestMode) {
    bannerID = bannerLargeID = SmallBannerTopLeftLoading = SmallBannerTopRightLoading = LargeBannerBottomLeftLoading =
        s.testBanner;
    interstitialLoadingID = s.testInterstitial;
    interstitialPanelsID = s.testRewarded;
  }
}

void Ads_Manager::ReadSettings() {
  if (!configured_) Configure(ads::AdSettings::Load());
}

ads::AdProvider& Ads_Manager::provider() {
  ReadSettings();
  if (!provider_) {
    // A video on a phone takes the app's focus; the desktop's own does the same.
    engine::Engine* e = engine::Engine::CurrentOrNull();
    auto local = std::make_unique<ads::LocalAdProvider>(settings_, [e](bool paused) {
      if (e) e->SetPaused(paused);
    });
    // Taken before the move below, which leaves local empty. It is a plain view of the object;
    // provider_ owns it.
    local_ = local.get();
    provider_ = std::move(local);
    provider_->SetListener(this);
  }
  return *provider_;
}

ads::LocalAdProvider* Ads_Manager::localProvider() {
  // Called for its effect: it creates the provider if there is none yet. The result is null when a
  // provider of another type is in use.
  provider();
  return local_;
}

// Swaps the network and forgets all that the old one had loaded, since its banners and videos do
// not exist in the new one. It does not start the new provider; Start, or a show that goes through
// CheckInitialization, does that. With a null provider, the next call of provider() creates the
// local one again.
void Ads_Manager::UseProvider(std::unique_ptr<ads::AdProvider> provider) {
  if (!configured_) Configure(ads::AdSettings::Load());
  // The old provider is cut off before it is destroyed, so that it cannot report into the state
  // being reset.
  if (provider_) provider_->SetListener(nullptr);
  provider_ = std::move(provider);
  local_ = dynamic_cast<ads::LocalAdProvider*>(provider_.get());
  if (provider_) provider_->SetListener(this);
  init_ = InitState::NotStarted;
  isAdInitialized = false;
  initFailures_ = 0;
  initRetryAt_ = -1.0;
  banners_ = {};
  interstitial_ = rewarded_ = Loadable{};
  reqRewardedAdVideo = true;
  // A show that was under way gets no more reports, so its caller is told now that nothing was
  // earned. This comes last so that the callback meets the reset state.
  if (showing_) EndShow(false);
}

// Doubles with each failure in a row up to the cap. With the defaults of 2 and 64 seconds the
// waits are 2, 4, 8, 16, 32 and 64, and the seventh failure stays at 64. A count of 0 is treated
// like 1.
double Ads_Manager::RetryDelay(int failures) const {
  double d = settings_.retryFirstSeconds * std::pow(2.0, std::max(0, failures - 1));
  return std::min(d, settings_.retryCapSeconds);
}

// --- starting -------------------------------------------------------------------

void Ads_Manager::Start() {
  if (IsInternetConnection()) InitializeAds();
}

bool Ads_Manager::IsInternetConnection() {
  isInternet = provider().IsReachable();
  return isInternet;
}

// Returns false even if the start it triggers completes within the call, so the request that found
// advertising not ready is dropped and has to be made again.
bool Ads_Manager::CheckInitialization() {
  if (init_ == InitState::Ready) return true;
  InitializeAds();
  return false;
}

void Ads_Manager::InitializeAds() {
  // A failed start passes this test, so a screen's request can try again at once without waiting
  // for the retry time.
  if (init_ == InitState::Starting || init_ == InitState::Ready) return;
  // Must precede Initialize: OnInitialized ignores a report in any other state, and the provider
  // may answer before the call returns.
  init_ = InitState::Starting;
  initRetryAt_ = -1.0;
  provider().Initialize(appID);
}

void Ads_Manager::OnInitialized(bool ok, const std::string& message) {
  if (init_ != InitState::Starting) return;
  if (!ok) {
    init_ = InitState::Failed;
    isAdInitialized = false;
    ++initFailures_;
    initRetryAt_ = now_ + RetryDelay(initFailures_);
    engine::Log::Warning("Advertising did not start (" + message + "); trying again in " +
                         Seconds(RetryDelay(initFailures_)) + ".");
    return;
  }
  // Has to be set before the requests below, which return at once in any other state.
  init_ = InitState::Ready;
  isAdInitialized = true;
  initFailures_ = 0;
  for (int slot = 0; slot < kBannerSlots; ++slot) RequestBanner(slot);
  RequestInterstitial();
  reqRewardedAdVideo = true;
  RequestRewarded();
}

// --- keeping everything loaded -----------------------------------------------------

void Ads_Manager::RequestBanner(int slot) {
  Banner& b = banners_[static_cast<size_t>(slot)];
  // One load per slot at a time, and none while a loaded banner is held; this lets callers ask
  // without checking first.
  if (init_ != InitState::Ready || b.load.loading || b.load.loaded) return;
  b.load.loading = true;
  b.load.retryAt = -1.0;
  // Marks that the provider knows the slot, so DestroyBanner also reaches a banner that is still
  // loading.
  b.created = true;
  using S = BannerSlot;
  const std::string& unit = slot == int(S::SmallBanner) || slot == int(S::SmallPanelBanner) ? bannerID
                            : slot == int(S::LargeBanner)                                  ? bannerLargeID
                            : slot == int(S::SmallBannerTopLeft)                           ? SmallBannerTopLeftLoading
                            : slot == int(S::SmallBannerTopRight)                          ? SmallBannerTopRightLoading
                                                                                           : LargeBannerBottomLeftLoading;
  // Read at each request, so a changed position takes effect when the slot is next created, not on
  // a banner that is already there.
  const std::array<ads::AdPosition, kBannerSlots> positions{bannerSmallPosition, bannerSmallPanelPosition,
                                                           bannerLargePosition, SmallBannerTopLeft,
                                                           SmallBannerTopRight,  LargeBannerBottomLeft};
  provider().CreateBanner(slot, unit, kSlotSizes[static_cast<size_t>(slot)], positions[static_cast<size_t>(slot)]);
}

void Ads_Manager::RequestInterstitial() {
  if (init_ != InitState::Ready || interstitial_.loading || interstitial_.loaded) return;
  interstitial_.loading = true;
  interstitial_.retryAt = -1.0;
  provider().LoadInterstitial(interstitialLoadingID);
}

void Ads_Manager::RequestRewarded() {
  if (init_ != InitState::Ready || rewarded_.loading || rewarded_.loaded) return;
  rewarded_.loading = true;
  rewarded_.retryAt = -1.0;
  reqRewardedAdVideo = false;
  provider().LoadRewarded(interstitialPanelsID);
}

// Just notes the failure and the time of the next try; Update makes the request. The count goes up
// before the delay is worked out, so a first failure at 10 s is due again at 12 s with the default
// settings.
void Ads_Manager::LoadFailed(Loadable& l) {
  l.loading = false;
  l.loaded = false;
  ++l.failures;
  l.retryAt = now_ + RetryDelay(l.failures);
}

void Ads_Manager::Update(double realSeconds) {
  // The clock moves before the provider does, so a failure reported during its Update counts its
  // delay from this step's time and not from the previous one.
  now_ += realSeconds;
  provider().Update(realSeconds);
  if (init_ == InitState::Failed && initRetryAt_ >= 0.0 && now_ >= initRetryAt_) InitializeAds();
  // A negative retryAt means that no retry is planned; a load under way or already finished is not
  // due either.
  auto due = [this](const Loadable& l) { return !l.loading && !l.loaded && l.retryAt >= 0.0 && now_ >= l.retryAt; };
  for (int slot = 0; slot < kBannerSlots; ++slot)
    if (due(banners_[static_cast<size_t>(slot)].load)) RequestBanner(slot);
  if (due(interstitial_)) RequestInterstitial();
  if (due(rewarded_)) RequestRewarded();
}

// --- banners -------------------------------------------------------------------------

void Ads_Manager::ShowBanner(BannerSlot slot) {
  if (!IsInternetConnection()) return;
  if (!CheckInitialization()) return;
  // A request for a banner that is not loaded yet is not remembered: when it arrives it is hidden,
  // and the screen has to ask again.
  if (banners_[static_cast<size_t>(slot)].load.loaded) provider().ShowBanner(static_cast<int>(slot));
}

// Unlike ShowBanner, this does not ask for a connection, so a banner on the screen can still be
// taken away after the network has gone.
void Ads_Manager::HideBanner(BannerSlot slot) {
  if (!banners_[static_cast<size_t>(slot)].load.loaded) return;
  if (!CheckInitialization()) return;
  provider().HideBanner(static_cast<int>(slot));
}

void Ads_Manager::DestroyBanner(BannerSlot slot) {
  Banner& b = banners_[static_cast<size_t>(slot)];
  if (!b.created) return;
  provider().DestroyBanner(static_cast<int>(slot));
  b = Banner{};
}

bool Ads_Manager::IsBannerLoaded(BannerSlot slot) const { return banners_[static_cast<size_t>(slot)].load.loaded; }

void Ads_Manager::OnBannerLoaded(int slot) {
  // The number comes from the provider and indexes the array below, so anything outside the slots
  // is ignored.
  if (slot < 0 || slot >= kBannerSlots) return;
  Loadable& l = banners_[static_cast<size_t>(slot)].load;
  // Loaded, not loading, no failures, no retry planned: with the count back at 0, the next failure
  // starts again from the shortest wait.
  l = Loadable{true, false, 0, -1.0};
  // A new banner waits hidden until a screen shows it.
  provider().HideBanner(slot);
}

void Ads_Manager::OnBannerFailedToLoad(int slot, const std::string& message) {
  if (slot < 0 || slot >= kBannerSlots) return;
  Loadable& l = banners_[static_cast<size_t>(slot)].load;
  LoadFailed(l);
  engine::Log::Warning("Banner " + std::to_string(slot) + " failed to load (" + message + "); asking again in " +
                       Seconds(RetryDelay(l.failures)) + ".");
}

void Ads_Manager::OnBannerLeftApplication(int /*slot*/) {}

// --- full-screen advertisements ----------------------------------------------------------

bool Ads_Manager::IsLoaded(AdKind kind) const { return init_ == InitState::Ready && Of(kind).loaded; }

void Ads_Manager::ShowInterstitial() {
  if (!IsInternetConnection()) return;
  if (!CheckInitialization()) return;
  ShowForReward({AdKind::Interstitial}, nullptr);
}

void Ads_Manager::ShowInterstitialPanels() {
  if (!IsInternetConnection()) return;
  if (!CheckInitialization()) return;
  // Plays the rewarded video, but with no callback, so nobody is told whether the reward was
  // earned.
  ShowForReward({AdKind::RewardedVideo}, nullptr);
}

// Tries the kinds in the caller's order and shows the first that is loaded: for rewarded, then
// interstitial, with just the interstitial ready, that one plays. False means that nothing was
// started and finished will not be called. True means it was handed to the provider; if that fails
// within the call, finished(false) has already run by the time this returns.
bool Ads_Manager::ShowForReward(const std::vector<AdKind>& order, Finished finished) {
  if (showing_) return false;
  for (AdKind kind : order) {
    if (!IsLoaded(kind)) continue;
    // Shown once: the next show needs the next load.
    Of(kind).loaded = false;
    // Recorded before the provider is called, because a closed or failed report from inside that
    // call looks here for the callback.
    showing_ = Show{kind, std::move(finished), false};
    if (kind == AdKind::Interstitial)
      provider().ShowInterstitial();
    else
      provider().ShowRewarded();
    return true;
  }
  return false;
}

void Ads_Manager::EndShow(bool paid) {
  if (!showing_) return;
  // The callback is taken out and showing_ cleared before it runs. It may therefore start another
  // show itself, and a second report for the same show finds nothing to end, so no caller is paid
  // twice.
  Finished finished = std::move(showing_->finished);
  showing_.reset();
  if (finished) finished(paid);
}

void Ads_Manager::OnInterstitialLoaded() { interstitial_ = Loadable{true, false, 0, -1.0}; }

void Ads_Manager::OnInterstitialFailedToLoad(const std::string& message) {
  LoadFailed(interstitial_);
  engine::Log::Warning("The interstitial failed to load (" + message + "); asking again in " +
                       Seconds(RetryDelay(interstitial_.failures)) + ".");
}

void Ads_Manager::OnInterstitialFailedToShow(const std::string& message) {
  engine::Log::Warning("The interstitial failed to show: " + message);
  // The kind is compared so that a report about one format cannot end a show of the other.
  if (showing_ && showing_->kind == AdKind::Interstitial) EndShow(false);
  // With loaded still set, RequestInterstitial would return without asking for a replacement.
  interstitial_.loaded = false;
  RequestInterstitial();
}

void Ads_Manager::OnInterstitialClosed() {
  // An interstitial has no earned report, so closing it is enough to count as paid. The callback
  // runs before the next load is requested.
  if (showing_ && showing_->kind == AdKind::Interstitial) EndShow(true);
  RequestInterstitial();
}

void Ads_Manager::OnInterstitialLeftApplication() {}

void Ads_Manager::OnRewardedLoaded() {
  engine::Log::Info("HandleRewardedAdLoaded event received");
  rewarded_ = Loadable{true, false, 0, -1.0};
}

void Ads_Manager::OnRewardedFailedToLoad(const std::string& message) {
  engine::Log::Info("HandleRewardedAdFailedToLoad event received with message: " + message);
  LoadFailed(rewarded_);
  reqRewardedAdVideo = true;
}

void Ads_Manager::OnRewardedOpening() { engine::Log::Info("HandleRewardedAdOpening event received"); }

void Ads_Manager::OnRewardedFailedToShow(const std::string& message) {
  engine::Log::Info("HandleRewardedAdFailedToShow event received with message: " + message);
  reqRewardedAdVideo = true;
  if (showing_ && showing_->kind == AdKind::RewardedVideo) EndShow(false);
  rewarded_.loaded = false;
  RequestRewarded();
}

void Ads_Manager::OnRewardedEarned() {
  // Only noted here; the caller hears of it when the video closes. The earned report therefore has
  // to come before the closed one to count.
  if (showing_ && showing_->kind == AdKind::RewardedVideo) showing_->earned = true;
}

void Ads_Manager::OnRewardedClosed() {
  engine::Log::Info("HandleRewardedAdClosed event received");
  isRewardInterstitial = false;
  reqRewardedAdVideo = true;
  // A video closed before its reward was earned ends with false, whatever the time watched.
  if (showing_ && showing_->kind == AdKind::RewardedVideo) EndShow(showing_->earned);
  RequestRewarded();
}
