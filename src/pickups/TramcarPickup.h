// STAND-IN until the car power-up lands: the parked car's trigger as the
// runner's contact handling sees it. The real one starts the ride.
#pragma once

#include "engine/Component.h"

class TramcarPickup : public engine::Component {
 public:
  TramcarPickup() { SetTicks(false, false); }
  int taken = 0;
  virtual void NotifyTake() { ++taken; }
};
