// STAND-IN until moving obstacles land: the autopilot switch the run throws
// when the runner dies by a hit, over the coin rows that are sliding now.
#pragma once

#include "engine/Component.h"

#include <vector>

class MovingCoin : public engine::Component {
 public:
  MovingCoin() { SetTicks(false, false); }

  bool autoPilot = false;

  static std::vector<MovingCoin*> activecoins;
  static void ActivateAutoPilot();

  void OnEnable() override { activecoins.push_back(this); }
  void OnDisable() override { std::erase(activecoins, this); }
};
