// The power-ups that run beside the character state instead of replacing it:
// shield, coin magnet, double score, car and helmet.
//
// How an attachment lives (every attachment follows these rules):
//  - The collection's Add gives it a fresh routine from CreateRoutine(); the
//    collection steps that routine once a frame while a character state is
//    active, in the order attachments were added, and skips it while
//    `paused`. Adding an active attachment calls Restart() and replaces its
//    routine: the old routine is dropped, never finished, so a restart never
//    runs an end path.
//  - A timed attachment registers its timer entry (GameStats.RegisterPowerup)
//    in its routine's first step and runs while the entry has time left. The
//    entry is the one clock: it stands still at death, for the shield and the
//    helmet during a flight and for the shield under a helmet, a game pause
//    freezes it with game time, and the HUD draws it. Re-registering replaces
//    the old entry, so a restart starts the full duration again.
//  - An end request (`stop`) is watched every step. Whatever the reason
//    (timer, request 1 or 2), the routine leaves through one end path,
//    OnEnd(reason), which undoes every effect the attachment has put on.
//  - Pause() and Resume() are the flight pause: the jetpack and the sprint
//    pause the attachments that must not run in the air (shield, helmet).
//  - ResetForRun and ResetForMenu end every attachment at once through
//    EndForReset(): the same OnEnd with the reason Reset (no sounds), the
//    routine dropped and the request cleared.
#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

#include <memory>

struct ActiveProp;

class CharacterAttachment : public engine::Component {
 public:
  // End requests; which one an attachment gets is fixed by its callers
  // (shield: 1 broken by an obstacle, 2 death; helmet: 1 took a hit; car: 1
  // another car, 2 a jetpack).
  enum class StopFlag { None = 0, Request1 = 1, Request2 = 2 };
  // Why a routine left through its end path.
  enum class EndReason { Timer, Request1, Request2, Reset };

  CharacterAttachment() { SetTicks(false, false); }

  engine::Routine current;
  StopFlag stop = StopFlag::None;
  bool paused = false;

  virtual engine::Routine CreateRoutine() = 0;
  virtual void Pause() { paused = true; }
  // Added again while active; the collection then replaces the routine.
  virtual void Restart();
  virtual void Resume() { paused = false; }
  virtual bool ShouldPauseInFlypack() const { return false; }
  // The run or the menu ends every attachment without letting it finish.
  virtual void EndForReset();

 protected:
  // The name its figures are kept under (the timer kind's name).
  virtual const char* FigureName() const = 0;
  // Undoes what the attachment put on; called once per routine that started.
  virtual void OnEnd(EndReason /*reason*/) {}
  // The first and the last thing a routine does: the figures, then OnEnd.
  void Began();
  void Finish(EndReason reason);
  // The reason the routine should leave now, if any: a request, or the timer
  // entry run out (an absent entry counts as run out).
  bool ShouldEnd(const ActiveProp* timer, EndReason& reason) const;
  bool started_ = false;  // a routine has begun and not yet ended
};
