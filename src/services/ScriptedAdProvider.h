// An advertising network a test scripts: loads answer at once (filled or
// not, as set), a show ends as set (watched, closed early, failed to show)
// at once or after some seconds of its own clock, and every call is logged.
// Its clock moves only by Update (the frames it is given) or Advance.
#pragma once

#include "services/AdProvider.h"

#include <functional>
#include <string>
#include <vector>

namespace ads {

class ScriptedAdProvider : public AdProvider {
 public:
  enum class ShowResult { Watched, ClosedEarly, FailedToShow };

  bool reachable = true;
  bool initOk = true;
  bool fillBanner = true;
  bool fillInterstitial = true;
  bool fillRewarded = true;
  ShowResult showResult = ShowResult::Watched;
  double showSeconds = 0.0;   // 0 ends a show inside the call
  bool holdLoads = false;     // loads wait for AnswerLoads
  bool holdInit = false;      // initialisation waits for AnswerInit
  // Set while a show runs: the app loses its focus as to a phone's video.
  std::function<void(bool paused)> appPause;

  std::vector<std::string> calls;
  int Count(const std::string& call) const;
  bool showing() const { return showing_ != Showing::None; }

  void Advance(double seconds);
  void AnswerLoads();
  void AnswerInit();

  void Initialize(const std::string& appId) override;
  bool IsReachable() const override { return reachable; }
  void CreateBanner(int slot, const std::string& unitId, BannerSize size, AdPosition position) override;
  void ShowBanner(int slot) override;
  void HideBanner(int slot) override;
  void DestroyBanner(int slot) override;
  void LoadInterstitial(const std::string& unitId) override;
  void ShowInterstitial() override;
  void LoadRewarded(const std::string& unitId) override;
  void ShowRewarded() override;
  void Update(double realSeconds) override { Advance(realSeconds); }

 private:
  enum class Showing { None, Interstitial, Rewarded };
  void Answer(AdFormat format, int slot);
  void EndShow();

  Showing showing_ = Showing::None;
  double showLeft_ = 0.0;
  std::vector<std::pair<AdFormat, int>> heldLoads_;
  bool initHeld_ = false;
};

}  // namespace ads
