// STAND-IN until the attachments land: the rideable car as the menu staging
// sees it (the parked car can be hidden). The ride itself comes later.
#pragma once

#include "pickups/CharacterAttachment.h"

class Tramcar : public CharacterAttachment {
 public:
  static Tramcar* Instance();

  bool isActive = false;         // a ride is in progress
  bool parkedCarShown = false;   // the car waiting at its trigger

  bool IsActive() const { return isActive; }
  engine::Routine CreateRoutine() override;
  void SetTramcarDeActive() { parkedCarShown = false; }
};
