// STAND-IN until the pickups land: what the runner's contact handling needs
// of a pickup (coins, power-ups, letters) and of the sparkle the runner shows
// on collecting one. The real pickups replace this file and keep these names.
#pragma once

#include "engine/Component.h"

// The runner's collect effect; the real one plays particles.
class PickupParticles : public engine::Component {
 public:
  PickupParticles() { SetTicks(false, false); }
  int collected = 0;  // pickups handed over since the scene started
};

class IPickup : public engine::Component {
 public:
  IPickup() { SetTicks(false, false); }
  // The runner touched it; it collects itself and shows the effect.
  virtual void NotifyPickup(PickupParticles* particles) = 0;
};
