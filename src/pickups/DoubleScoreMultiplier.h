// Double score: the score multiplier doubles for as long as its timer entry runs.
#pragma once

#include "pickups/CharacterAttachment.h"

#include <memory>

class DoubleScoreMultiplier : public CharacterAttachment {
 public:
  static DoubleScoreMultiplier* Instance();

  float ratio = 2.0f;
  std::shared_ptr<ActiveProp> Powerup;

  engine::Routine CreateRoutine() override;

 protected:
  const char* FigureName() const override { return "doubleMultiplier"; }
  void OnEnd(EndReason reason) override;
};
