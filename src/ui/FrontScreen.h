// The main menu ("FrontUI"), over the 3D menu scene: the player's coins and
// gems, the best score and the score multiplier, the play button, a free
// coins and a free gems button paid by a video, the missions and the
// settings. Later screens (shop, characters) add their entries here.
#pragma once

#include "ui/UIBaseScreen.h"

#include <vector>

namespace engine::ui {
class Label;
class TouchArea;
}

class FrontScreen : public UIBaseScreen {
 public:
  FrontScreen() { SetTicks(true, false); }

  void Init() override;
  void Update() override;
  void Show() override;

  void FreeCoinsClicked();
  void FreeGemsClicked();
  // Coins, gems, best score and multiplier as the profile has them now.
  void Refresh();

 private:
  engine::ui::Label* coinsLabel_ = nullptr;
  engine::ui::Label* gemsLabel_ = nullptr;
  engine::ui::Label* bestLabel_ = nullptr;
  engine::ui::Label* multiplierLabel_ = nullptr;
  engine::ui::Label* freeCoinsAmount_ = nullptr;
  engine::ui::Label* freeGemsAmount_ = nullptr;
  float timerSeconds_ = 0.0f;
  engine::ui::TouchArea* freeCoinsButton_ = nullptr;
  engine::ui::TouchArea* freeGemsButton_ = nullptr;
  bool subscribed_ = false;
  // Both free buttons wait while either one's advertisement shows.
  std::vector<engine::ui::TouchArea*> FreeButtons() const;
};
