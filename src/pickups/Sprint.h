// STAND-IN until the sprint lands: runs at twice the curve's speed for the
// registered duration (a head start for its catalogue duration plus the
// blend second) and hands back to running. The field-of-view blends, the
// speed ramps and the cool-down come with the real one.
#pragma once

#include "engine/Event.h"
#include "pickups/PropType.h"
#include "run/ActiveProp.h"
#include "run/CharacterState.h"

#include <memory>

class Sprint : public CharacterState {
 public:
  static Sprint* Instance();

  float fovTransition = 1.0f;
  float speedup = 2.0f;
  bool headStart = false;  // the current or next sprint is a head start
  PropType powerType = PropType::sprint;
  bool isActive = false;
  bool inColding = false;
  std::shared_ptr<ActiveProp> Powerup;

  engine::Event<> OnSprintStart;
  engine::Event<> OnSprintEnd;

  engine::Routine Begin() override;
  bool IsAvtive() const { return isActive; }
};
