// The car's trigger on the track. Switched on with its piece, it parks the
// car at itself (unless a ride is on) and reaches one jump length further
// back at higher speed; touching it starts the ride, or ends the ride in
// progress.
#pragma once

#include "engine/Component.h"

namespace engine {
class BoxCollider;
}

class TramcarPickup : public engine::Component {
 public:
  TramcarPickup() { SetTicks(false, false); }

  engine::BoxCollider* trigger = nullptr;
  bool canPickup = false;
  int taken = 0;  // touches that started or ended a ride

  void Awake() override;
  void OnActivate();
  void OnDeactivate() { canPickup = false; }
  virtual void NotifyTake();
};
