// STAND-IN until the jetpack lands: the state exists so Game can switch to
// it, and hands straight back to running. The flight comes with the real one.
#pragma once

#include "pickups/PropType.h"
#include "run/CharacterState.h"

class InAirCoinsManager;

class Flypack : public CharacterState {
 public:
  static Flypack* Instance();

  bool headStart = false;
  PropType powerType = PropType::flypack;
  bool isActive = false;
  InAirCoinsManager* coinsManager = nullptr;

  void Awake() override;
  engine::Routine Begin() override;
  bool PauseActiveModifiers() const override { return true; }
};
