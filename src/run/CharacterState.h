// Base of the runner's states (running, jetpack, sprint). Game advances the
// active state's routine once a frame and hands it swipes and critical hits;
// a state that does not override a handler ignores that input.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "run/Swipe.h"

enum class DieType { Hit = 0, Stumble = 1, FixedPoint = 2, None = 3 };

class CharacterState : public engine::Component {
 public:
  CharacterState() { SetTicks(false, false); }  // driven by Game, never by the frame passes

  // The state's routine; the base one yields once and ends.
  virtual engine::Routine Begin();
  virtual void HandleCriticalHit(DieType type);
  virtual void HandleDoubleTap() {}
  virtual void HandleSwipe(SwipeDir swipeDir);
  virtual void HandleSlope(const engine::Vec3& /*acc*/) {}
  // Attachments that pause in flight stay paused while this state runs.
  virtual bool PauseActiveModifiers() const { return false; }
};
