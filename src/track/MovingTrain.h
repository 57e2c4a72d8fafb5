// STAND-IN until moving obstacles land: the autopilot switch the run throws
// when the runner dies by a hit, over the trains that are running now.
#pragma once

#include "engine/Component.h"

#include <vector>

class MovingTrain : public engine::Component {
 public:
  MovingTrain() { SetTicks(false, false); }

  bool autoPilot = false;  // moving by time after the runner's death

  static std::vector<MovingTrain*> activeTrains;
  static void ActivateAutoPilot();

  void OnEnable() override { activeTrains.push_back(this); }
  void OnDisable() override { std::erase(activeTrains, this); }
};
