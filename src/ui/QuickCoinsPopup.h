// The quick coin screen ("CoinsUI_quick"): the coin box's free coins for a
// video, on its own cool-down, reachable from the revive offer.
#pragma once

#include "ui/UIBaseScreen.h"

namespace engine::ui {
class Label;
}

class QuickCoinsPopup : public UIBaseScreen {
 public:
  QuickCoinsPopup() { SetTicks(true, false); }
  void Init() override;
  void Show() override;
  void Update() override;
  void CoinBoxClicked();

 private:
  void ShowTimer();
  engine::ui::Label* timer_ = nullptr;
  engine::ui::Label* coins_ = nullptr;
  float nextTick_ = 0.0f;
};

// On the revive offer: closes it, shows the quick coin screen, and offers
// the revive again behind it (with a fresh clock).
class SaveMeCoinScreenButton : public engine::Component {
 public:
  SaveMeCoinScreenButton() { SetTicks(false, false); }
  void Awake() override;
  void OnClick();
};
