// Says that a purchase is short of coins or gems and offers the way to earn
// more: a video for free coins (or gems), or back to the track.
#pragma once

#include "ui/UIBaseScreen.h"

namespace engine::ui {
class Label;
}

class NotEnoughCurrencyPopup : public UIBaseScreen {
 public:
  enum class Currency { coins, gems };

  // Queues the popup for the currency that ran short.
  static void Offer(Currency currency);

  void Init() override;
  void Show() override;
  void WatchClicked();
  Currency currency() const { return currency_; }

 private:
  Currency currency_ = Currency::coins;
  engine::ui::Label* title_ = nullptr;
  engine::ui::Label* amount_ = nullptr;
};
