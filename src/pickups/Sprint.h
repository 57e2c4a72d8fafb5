// The sprint: a character state that runs at `speedup` times the curve (or
// at the catalogue speed for a head start), widens the field of view, cannot
// be hurt and turns corners by itself. Timeline: the speed blends up over
// `fovTransition` seconds, holds to the end of the duration, then the
// cool-down closes the gap to the curve over `coldDown` seconds and hands
// back to running. Starting it again while it runs restarts the timeline
// from the current (boosted) speed.
#pragma once

#include "engine/Event.h"
#include "pickups/PropType.h"
#include "run/ActiveProp.h"
#include "run/CharacterState.h"

#include <memory>

class Sprint : public CharacterState {
 public:
  static Sprint* Instance();

  float FOV = 10.0f;
  float fovTransition = 1.0f;
  float coldDown = 2.0f;
  float speedup = 2.0f;
  float characterChangeTrackLength = 60.0f;
  bool headStart = false;  // the current or next sprint is a head start
  PropType powerType = PropType::sprint;
  bool isActive = false;
  bool inColding = false;
  std::shared_ptr<ActiveProp> Powerup;
  float particleRate = 0.0f;  // the presentation's sprint particles, 0 to 1

  engine::Event<> OnSprintStart;
  engine::Event<> OnSprintEnd;

  engine::Routine Begin() override;
  void HandleSwipe(SwipeDir swipeDir) override;
  bool PauseActiveModifiers() const override { return true; }
  bool IsAvtive() const { return isActive; }
  void SetFOV();
  void RevertFOV();
  // Another state took over before the sprint ended (a jetpack, the menu):
  // what the sprint had switched off comes back on.
  void Abandon();

 private:
  void BlendFov(float to);
  engine::RoutineId fovBlend_ = 0;
};
