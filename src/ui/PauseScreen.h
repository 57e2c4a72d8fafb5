// The pause screen ("PauseUI"): the run stands still behind it. It shows how
// the run is going and offers to resume (the HUD counts the run back in),
// restart, leave for the menu, or change the settings.
#pragma once

#include "ui/UIBaseScreen.h"

namespace engine::ui {
class Label;
}

class PauseScreen : public UIBaseScreen {
 public:
  PauseScreen() { SetTicks(true, false); }
  // Real seconds after opening in which resume is refused: the tap that
  // paused (or a double tap on the pause button) is not a resume.
  float settleSeconds = 0.35f;

  void Init() override;
  void Show() override;
  void Update() override;
  // The screen is still settling in; leaving for the HUD waits.
  bool IsCountingDown() const { return settleLeft_ > 0.0f; }

  // "1:05" for 65 seconds.
  static std::string RunTime(float seconds);

 private:
  engine::ui::Label* scoreLabel_ = nullptr;
  engine::ui::Label* coinsLabel_ = nullptr;
  engine::ui::Label* timeLabel_ = nullptr;
  engine::ui::Label* distanceLabel_ = nullptr;
  float settleLeft_ = 0.0f;
};
