// The desktop's own advertisements: loads finish after the settings' delay,
// a shown advertisement is a full-screen "Advertisement" the game draws with
// a countdown and a close button, and a banner is a labelled rectangle in its
// slot. While one shows the app is paused, as a phone's video takes the app's
// focus. A rewarded video earns only when it ran to its end; closing it
// earlier earns nothing. At its end an advertisement closes by itself.
//
// The fault switches make each of the network's failures on demand.
#pragma once

#include "services/AdProvider.h"
#include "services/AdSettings.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace ads {

class LocalAdProvider : public AdProvider {
 public:
  using AppPause = std::function<void(bool paused)>;
  LocalAdProvider(const AdSettings& settings, AppPause appPause);

  LocalFaults faults;

  struct Showing {
    AdFormat format = AdFormat::Interstitial;
    double elapsed = 0.0;
    double duration = 0.0;
    bool earned = false;
    double secondsLeft() const { return duration > elapsed ? duration - elapsed : 0.0; }
  };
  const std::optional<Showing>& showing() const { return showing_; }
  // The close button: ends the advertisement on show, watched or not.
  void Close();

  struct BannerView {
    std::string unitId;
    BannerSize size = BannerSize::Standard;
    AdPosition position = AdPosition::Top;
    bool loaded = false;
    bool visible = false;
  };
  const std::map<int, BannerView>& banners() const { return banners_; }

  void Initialize(const std::string& appId) override;
  bool IsReachable() const override { return !faults.offline; }
  void CreateBanner(int slot, const std::string& unitId, BannerSize size, AdPosition position) override;
  void ShowBanner(int slot) override;
  void HideBanner(int slot) override;
  void DestroyBanner(int slot) override;
  void LoadInterstitial(const std::string& unitId) override;
  void ShowInterstitial() override;
  void LoadRewarded(const std::string& unitId) override;
  void ShowRewarded() override;
  void Update(double realSeconds) override;

 private:
  enum class Job { Initialize, Banner, Interstitial, Rewarded };
  struct Pending {
    double at;
    Job job;
    int slot;
  };
  void Finish(const Pending& p);
  void Show(AdFormat format);

  AdSettings settings_;
  AppPause appPause_;
  double now_ = 0.0;
  std::vector<Pending> pending_;
  std::map<int, BannerView> banners_;
  bool interstitialLoaded_ = false;
  bool rewardedLoaded_ = false;
  std::optional<Showing> showing_;
};

}  // namespace ads
