// The reward popup ("GetFreeRewardPopup") that every free reward ends in:
// it shows what the player gets and grants it when the player takes it.
// FreeRewardManager fills in what it gives before it opens.
#pragma once

#include "engine/Routine.h"
#include "ui/UIBaseScreen.h"

namespace engine::ui {
class Label;
}

class GetFreeRewardPopup : public UIBaseScreen {
 public:
  GetFreeRewardPopup() { SetTicks(false, false); }
  float delayGiftClick = 0.5f;  // real seconds before an interstitial on opening
  bool isRewardShowing = false;

  void Init() override;
  void Show() override;
  void Hide() override;
  // Grants the reward (once) and closes.
  void GetBtnOnClick();
  void CloseBtnOnClick();

 private:
  engine::Routine DelayedInterstitial();
  void Interstitial();
  engine::ui::Label* message_ = nullptr;
};
