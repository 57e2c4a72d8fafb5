// Marks an object as an obstacle: revive clearing hides it (see TrackPiece::DeactivateObstacles).
#pragma once

#include "engine/Component.h"

class FlagObject : public engine::Component {
 public:
  FlagObject() { SetTicks(false, false); }
};
