// STAND-IN until the real screens land: presses their buttons so the game
// goes round without them. On "FrontUI" it taps play, on "SaveMePopup" it
// declines the revive, on "GameoverUI" it goes back to the menu, each after
// `buttonDelay` real seconds so every screen is seen for a moment.
#pragma once

#include "engine/Component.h"

#include <string>

class StandInScreens : public engine::Component {
 public:
  float buttonDelay = 1.5f;  // the revive offer ignores a decline in its first second
  int runsStarted = 0;
  int revivesDeclined = 0;

  void Update() override;

 private:
  std::string showing_;
  float since_ = 0.0f;
};
