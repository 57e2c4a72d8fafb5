// STAND-IN until the attachments land: the shield as the run sees it. It is
// active from Add until an end request; its timer, effects and sounds come
// with the real attachment.
#pragma once

#include "pickups/CharacterAttachment.h"

class Shield : public CharacterAttachment {
 public:
  static Shield* Instance();

  bool Revive = false;    // given by a revive
  bool isActive = false;

  bool IsActive() const { return isActive; }
  engine::Routine CreateRoutine() override;
  bool ShouldPauseInFlypack() const override { return true; }
  void EndForReset() override;
  // Broken by an obstacle.
  void Explored() { Revive = false; }
};
