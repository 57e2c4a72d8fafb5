#include "pickups/CharacterAttachment.h"

void CharacterAttachment::EndForReset() {
  current.Reset();
  stop = StopFlag::None;
  paused = false;
}
