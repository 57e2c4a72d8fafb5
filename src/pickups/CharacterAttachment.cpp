/*
 * Keeps the life cycle the attachments share: Began raises started_, and Restart or Finish lowers
 * it, so a start is paired with one end in the figures. ShouldEnd tells a running routine when to
 * leave and which reason to pass to Finish.
 */
#include "pickups/CharacterAttachment.h"

#include "pickups/PowerupFigures.h"
#include "run/ActiveProp.h"

void CharacterAttachment::Began() {
  started_ = true;
  if (PowerupFigures* f = PowerupFigures::Current()) f->Taken(FigureName());
}

void CharacterAttachment::Restart() {
  stop = StopFlag::None;
  // The routine being replaced ends here without its end path: counted as a restart.
  if (started_) {
    started_ = false;
    if (PowerupFigures* f = PowerupFigures::Current()) f->Ended(FigureName(), PowerupFigures::End::Restart);
  }
}

void CharacterAttachment::Finish(EndReason reason) {
  started_ = false;
  if (PowerupFigures* f = PowerupFigures::Current()) {
    PowerupFigures::End how = PowerupFigures::End::Request;
    if (reason == EndReason::Timer) how = PowerupFigures::End::Timer;
    if (reason == EndReason::Reset) how = PowerupFigures::End::Reset;
    f->Ended(FigureName(), how);
  }
  OnEnd(reason);
}

void CharacterAttachment::EndForReset() {
  // Dropped first so the old routine cannot step again; one that never reached Began gets no
  // OnEnd.
  current.Reset();
  if (started_) Finish(EndReason::Reset);
  stop = StopFlag::None;
  paused = false;
}

bool CharacterAttachment::ShouldEnd(const ActiveProp* timer, EndReason& reason) const {
  // A request wins over the clock: Request1 with 5 seconds left still ends as Request1.
  switch (stop) {
    case StopFlag::Request1: reason = EndReason::Request1; return true;
    case StopFlag::Request2: reason = EndReason::Request2; return true;
    case StopFlag::None: break;
  }
  if (!timer || timer->timeLeft <= 0.0f) {
    reason = EndReason::Timer;
    return true;
  }
  return false;
}
