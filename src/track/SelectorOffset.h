// Moves its object to a random allowed lane (local x of -20, 0 or 20) and
// tells the checkpoints inside which lane that is.
#pragma once

#include "engine/Component.h"

class SelectorOffset : public engine::Component {
 public:
  struct RandomOffsets {
    bool left = true;
    bool mid = true;
    bool right = true;
  };

  SelectorOffset() { SetTicks(false, false); }

  RandomOffsets randomOffsets;
  static constexpr float kLaneOffset = 20.0f;

  void ChooseRandomOffset();
};
