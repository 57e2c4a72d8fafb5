// The one owner of every advertisement: six banner slots, one interstitial
// and one rewarded video, served by an advertising network behind
// ads::AdProvider. It starts the network (and starts it again after a
// failure), keeps each format requested and loaded (a failed load is asked
// again after a wait that doubles up to a cap), and shows them.
//
// A video reward (ShowForReward) is paid once and only for what the network
// reports: a rewarded video's earned report, or an interstitial's close;
// never after a failed show. One advertisement shows at a time.
//
// Without a provider set, the first use plays the desktop's own
// advertisements (ads::LocalAdProvider) with the build's "Settings/Ads".
#pragma once

#include "services/AdProvider.h"
#include "services/AdSettings.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ads {
class LocalAdProvider;
}

class Ads_Manager : public ads::AdListener {
 public:
  enum class AdKind { Interstitial, RewardedVideo };
  enum class BannerSlot {
    SmallBanner,
    SmallPanelBanner,
    LargeBanner,
    SmallBannerTopLeft,
    SmallBannerTopRight,
    LargeBannerBottomLeft
  };
  static constexpr int kBannerSlots = 6;
  // Called once when the advertisement is over: whether it paid.
  using Finished = std::function<void(bool watched)>;

  Ads_Manager();
  ~Ads_Manager() override;
  // The application's manager (one per engine).
  static Ads_Manager& Instance();

  // The network to use from now on (tests, a phone's SDK). Drops whatever the
  // previous one had loaded or had on show; a show in flight pays nothing.
  void UseProvider(std::unique_ptr<ads::AdProvider> provider);
  ads::AdProvider& provider();
  // The desktop's own provider when that is the one in use, else null.
  ads::LocalAdProvider* localProvider();

  std::string appID;
  std::string bannerID, bannerLargeID, SmallBannerTopLeftLoading, SmallBannerTopRightLoading,
      LargeBannerBottomLeftLoading;
  ads::AdPosition bannerSmallPosition = ads::AdPosition::Top;
  ads::AdPosition bannerSmallPanelPosition = ads::AdPosition::BottomRight;
  ads::AdPosition bannerLargePosition = ads::AdPosition::BottomRight;
  ads::AdPosition SmallBannerTopLeft = ads::AdPosition::TopLeft;
  ads::AdPosition SmallBannerTopRight = ads::AdPosition::TopRight;
  ads::AdPosition LargeBannerBottomLeft = ads::AdPosition::BottomLeft;
  std::string interstitialLoadingID;
  std::string interstitialPanelsID;
  bool enableTestMode = false;
  bool isInternet = false;          // the last reachability answer
  bool isAdInitialized = false;     // set when the network reported it started
  bool isRewardInterstitial = false;
  bool reqRewardedAdVideo = true;

  // Reads the advertising settings if they are not read yet: the overlay
  // asks while the scene is built, so the first frame reads no file.
  void ReadSettings();
  // What the component start does: with a network, start the advertising.
  void Start();
  // True when the network has started; otherwise starts it (unless it is
  // starting) and answers false: the caller gives up this time.
  bool CheckInitialization();
  void InitializeAds();
  bool IsInternetConnection();

  void ShowBanner(BannerSlot slot);
  void HideBanner(BannerSlot slot);
  void DestroyBanner(BannerSlot slot);
  bool IsBannerLoaded(BannerSlot slot) const;

  bool IsLoaded(AdKind kind) const;
  // The run's own interstitial and the rewarded video, shown when loaded.
  void ShowInterstitial();
  void ShowInterstitialPanels();
  // Shows the first loaded advertisement of `order`; false (nothing shown,
  // `finished` never called) when none is loaded or one is already on show.
  bool ShowForReward(const std::vector<AdKind>& order, Finished finished);
  bool isShowing() const { return showing_.has_value(); }

  // Real seconds since the last call: waiting requests come due and the
  // network's pending work moves on. The play scene's overlay calls it.
  void Update(double realSeconds);

  // The wait before the next request of a format, after `failures` in a row.
  double RetryDelay(int failures) const;
  double now() const { return now_; }

  // ads::AdListener
  void OnInitialized(bool ok, const std::string& message) override;
  void OnBannerLoaded(int slot) override;
  void OnBannerFailedToLoad(int slot, const std::string& message) override;
  void OnBannerLeftApplication(int slot) override;
  void OnInterstitialLoaded() override;
  void OnInterstitialFailedToLoad(const std::string& message) override;
  void OnInterstitialFailedToShow(const std::string& message) override;
  void OnInterstitialClosed() override;
  void OnInterstitialLeftApplication() override;
  void OnRewardedLoaded() override;
  void OnRewardedFailedToLoad(const std::string& message) override;
  void OnRewardedOpening() override;
  void OnRewardedFailedToShow(const std::string& message) override;
  void OnRewardedEarned() override;
  void OnRewardedClosed() override;

 private:
  // One thing to keep loaded: a banner slot, the interstitial or the video.
  struct Loadable {
    bool loaded = false;
    bool loading = false;
    int failures = 0;
    double retryAt = -1.0;  // when a failed request is asked again; -1 none waiting
  };
  struct Banner {
    Loadable load;
    bool created = false;
  };
  struct Show {
    AdKind kind;
    Finished finished;
    bool earned = false;
  };
  enum class InitState { NotStarted, Starting, Ready, Failed };

  void Configure(const ads::AdSettings& settings);
  void RequestBanner(int slot);
  void RequestInterstitial();
  void RequestRewarded();
  void LoadFailed(Loadable& l);
  void EndShow(bool paid);
  Loadable& Of(AdKind kind) { return kind == AdKind::Interstitial ? interstitial_ : rewarded_; }
  const Loadable& Of(AdKind kind) const { return kind == AdKind::Interstitial ? interstitial_ : rewarded_; }

  std::unique_ptr<ads::AdProvider> provider_;
  ads::LocalAdProvider* local_ = nullptr;
  ads::AdSettings settings_;
  bool configured_ = false;
  double now_ = 0.0;
  InitState init_ = InitState::NotStarted;
  int initFailures_ = 0;
  double initRetryAt_ = -1.0;
  std::array<Banner, kBannerSlots> banners_{};
  Loadable interstitial_, rewarded_;
  std::optional<Show> showing_;
};
