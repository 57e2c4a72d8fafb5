// One running power-up timer. The power-up that registered it keeps the
// pointer and watches timeLeft; the run statistics count it down.
#pragma once

#include "pickups/PropType.h"

struct ActiveProp {
  PropType type = PropType::_notset;
  float timeLeft = 0.0f;       // seconds
  float timeActivated = 0.0f;  // game time of activation
};
