#include "ui/VideoReward.h"

#include "ui/UIScreenController.h"
#include "ui/UISliderInController.h"

bool RequestVideoReward(const std::vector<Ads_Manager::AdKind>& order, std::function<void()> reward,
                        std::function<void()> notPaid) {
  UIScreenController* ui = UIScreenController::Instance();
  Ads_Manager& ads = Ads_Manager::Instance();
  if (ui && !ui->CheckNetwork()) {
    if (UISliderInController* slides = UISliderInController::Instance()) slides->OnNetErrorPickedUp();
    return false;
  }
  if (!ads.CheckInitialization()) return false;
  UIScreenController::isGetBtnPressed = true;
  bool shown = ads.ShowForReward(order, [reward = std::move(reward), notPaid = std::move(notPaid)](bool watched) {
    // An advertisement that never took the focus gives nothing back to wait for.
    UIScreenController* now = UIScreenController::Instance();
    if (!now || now->gameIsFocused()) UIScreenController::isGetBtnPressed = false;
    if (watched) {
      if (reward) reward();
    } else if (notPaid) {
      notPaid();
    }
  });
  if (!shown) UIScreenController::isGetBtnPressed = false;
  return shown;
}
