#include "pickups/CharacterAttachment.h"

#include "run/ActiveProp.h"

void CharacterAttachment::EndForReset() {
  current.Reset();
  if (started_) {
    started_ = false;
    OnEnd(EndReason::Reset);
  }
  stop = StopFlag::None;
  paused = false;
}

bool CharacterAttachment::ShouldEnd(const ActiveProp* timer, EndReason& reason) const {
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
