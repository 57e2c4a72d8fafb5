// The helmet screen ("HelmScreen"): the listed helmets one at a time on the
// runner turning on the menu stage, with their two themes. A helmet is
// bought, then worn from the next run on; an owned theme is switched on or
// off (one theme worn at a time). Helmets for the stock are bought here too.
// A helmet not owned may be tried: the next run wears it, and only that run.
#pragma once

#include "engine/Event.h"
#include "progression/Helmets.h"
#include "progression/PurchaseHandler.h"
#include "ui/UIBaseScreen.h"
#include "ui/Wallet.h"

#include <vector>

namespace engine::ui {
class Label;
class TouchArea;
}  // namespace engine::ui

class HelmScreen : public UIBaseScreen, public HelmetPurchaseListener, public UpgradePurchaseListener {
 public:
  static constexpr int kStockPack = 3;  // helmets bought for the stock at once

  HelmScreen() { SetTicks(true, false); }
  void Init() override;
  void Show() override;
  void Hide() override;
  void Update() override;

  // The helmets the screen lists, in display order.
  static std::vector<Helmets::HelmType> ListedHelmets();
  void ShowHelmet(int index);
  void Next() { ShowHelmet(index_ + 1); }
  void Previous() { ShowHelmet(index_ - 1); }
  void ActionClicked();
  // Slot 0 or 1: buy the theme, or wear it (or take it off).
  void ThemeClicked(int slot);
  void StockClicked();
  void TryClicked();
  // The popup queue emptied: the figure turns again from the front.
  void RestartHelmetAnimation() { yaw_ = 180.0f; }
  Helmets::HelmType shownHelmet() const;

  void PurchaseHelmetSuccess() override;
  void PurchaseHelmetFailure() override;
  void PurchaseSuccessful() override;
  void PurchaseFailure() override;

 private:
  void Refresh();
  void Short(PurchasePrice::Currency currency);
  PurchasePrice ThemePrice(int slot) const;
  int ThemeIndexOfSlot(int slot) const;  // 1-based theme index, 0 when the slot is empty

  int index_ = 0;
  float yaw_ = 180.0f;
  PurchasePrice pending_;
  engine::SubscriptionSet showing_;
  engine::ui::Label* name_ = nullptr;
  engine::ui::Label* action_ = nullptr;
  engine::ui::Label* stock_ = nullptr;
  Wallet wallet_;
  engine::ui::TouchArea* actionButton_ = nullptr;
  engine::Transform* tryNode_ = nullptr;
  engine::ui::TouchArea* tryButton_ = nullptr;
  engine::Transform* stockButton_ = nullptr;
  float stockX_ = 0.0f;  // as laid out beside the try button
};
