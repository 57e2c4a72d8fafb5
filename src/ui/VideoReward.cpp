#include "ui/VideoReward.h"

#include "engine/ui/TouchArea.h"
#include "ui/UIScreenController.h"
#include "ui/UISliderInController.h"

#include <memory>

bool RequestVideoReward(const std::vector<Ads_Manager::AdKind>& order, std::function<void()> reward,
                        std::function<void()> notPaid, std::vector<engine::ui::TouchArea*> buttons) {
  UIScreenController* ui = UIScreenController::Instance();
  Ads_Manager& ads = Ads_Manager::Instance();
  if (ui && !ui->CheckNetwork()) {
    if (UISliderInController* slides = UISliderInController::Instance()) slides->OnNetErrorPickedUp();
    return false;
  }
  if (!ads.CheckInitialization()) return false;
  // One advertisement at a time: a press meanwhile leaves the one on show alone.
  if (ads.isShowing()) return false;
  UIScreenController::isGetBtnPressed = true;
  // Each button gets back the state it had: one that was cooling down stays off.
  std::vector<std::pair<engine::ui::TouchArea*, bool>> held;
  for (engine::ui::TouchArea* b : buttons)
    if (b) held.emplace_back(b, b->interactable);
  auto enable = [held](bool on) {
    for (auto [b, was] : held) b->interactable = on && was;
  };
  // A network may report inside the show call; the buttons stay usable then.
  auto over = std::make_shared<bool>(false);
  bool shown = ads.ShowForReward(order, [reward = std::move(reward), notPaid = std::move(notPaid), enable,
                                         over](bool watched) {
    *over = true;
    enable(true);
    // An advertisement that never took the focus gives nothing back to wait for.
    UIScreenController* now = UIScreenController::Instance();
    if (!now || now->gameIsFocused()) UIScreenController::isGetBtnPressed = false;
    if (watched) {
      if (reward) reward();
    } else if (notPaid) {
      notPaid();
    }
  });
  if (!shown)
    UIScreenController::isGetBtnPressed = false;
  else if (!*over)
    enable(false);
  return shown;
}
