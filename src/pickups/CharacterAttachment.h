// Base of the power-ups that run beside the character state (shield, magnet,
// double score, car, helmet). The collection advances `current` once a frame
// unless `paused`; the routine ends itself when it sees an end request.
#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

class CharacterAttachment : public engine::Component {
 public:
  // End requests; which one an attachment gets is fixed by its callers
  // (shield: 1 broken by an obstacle, 2 death; helmet: 1 took a hit; car: 1
  // another car, 2 a jetpack).
  enum class StopFlag { None = 0, Request1 = 1, Request2 = 2 };

  CharacterAttachment() { SetTicks(false, false); }

  engine::Routine current;
  StopFlag stop = StopFlag::None;
  bool paused = false;

  virtual engine::Routine CreateRoutine() = 0;
  virtual void Pause() { paused = true; }
  // Added again while active: the collection also restarts its routine.
  virtual void Restart() { stop = StopFlag::None; }
  virtual void Resume() { paused = false; }
  virtual bool ShouldPauseInFlypack() const { return false; }
  // The run or the menu ends every attachment without letting it finish.
  virtual void EndForReset();
};
