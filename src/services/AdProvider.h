// What the game needs from an advertising network, and what the network
// tells back. Ads_Manager codes against this alone: the desktop build plays
// its own advertisements (LocalAdProvider), the tests script theirs
// (ScriptedAdProvider), and a phone build wraps its SDK here.
//
// Reports may come at once, from inside the call that caused them, or from a
// later Update; the listener must take either.
#pragma once

#include <string>

namespace ads {

enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
enum class BannerSize { Standard, MediumRectangle };
enum class AdFormat { Banner, Interstitial, Rewarded };

// The network's reports. Every load ends in loaded or failed to load; every
// show of a full-screen advertisement ends in closed or failed to show.
class AdListener {
 public:
  virtual ~AdListener() = default;
  virtual void OnInitialized(bool ok, const std::string& message) = 0;

  virtual void OnBannerLoaded(int slot) = 0;
  virtual void OnBannerFailedToLoad(int slot, const std::string& message) = 0;
  virtual void OnBannerLeftApplication(int slot) = 0;

  virtual void OnInterstitialLoaded() = 0;
  virtual void OnInterstitialFailedToLoad(const std::string& message) = 0;
  virtual void OnInterstitialFailedToShow(const std::string& message) = 0;
  virtual void OnInterstitialClosed() = 0;
  virtual void OnInterstitialLeftApplication() = 0;

  virtual void OnRewardedLoaded() = 0;
  virtual void OnRewardedFailedToLoad(const std::string& message) = 0;
  virtual void OnRewardedOpening() = 0;
  virtual void OnRewardedFailedToShow(const std::string& message) = 0;
  virtual void OnRewardedEarned() = 0;
  virtual void OnRewardedClosed() = 0;
};

class AdProvider {
 public:
  virtual ~AdProvider() = default;
  void SetListener(AdListener* listener) { listener_ = listener; }

  virtual void Initialize(const std::string& appId) = 0;
  // Whether the device reports any network reachability.
  virtual bool IsReachable() const = 0;

  virtual void CreateBanner(int slot, const std::string& unitId, BannerSize size, AdPosition position) = 0;
  virtual void ShowBanner(int slot) = 0;
  virtual void HideBanner(int slot) = 0;
  virtual void DestroyBanner(int slot) = 0;

  virtual void LoadInterstitial(const std::string& unitId) = 0;
  virtual void ShowInterstitial() = 0;
  virtual void LoadRewarded(const std::string& unitId) = 0;
  virtual void ShowRewarded() = 0;

  // Real seconds since the last call; pending loads and shows move on.
  virtual void Update(double /*realSeconds*/) {}

 protected:
  AdListener* listener() const { return listener_; }

 private:
  AdListener* listener_ = nullptr;
};

}  // namespace ads
