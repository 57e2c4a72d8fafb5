// Authored path data of a piece: the control points of its main and
// alternate paths, the invincible-display decorations, the camera offsets
// along the path, and the authored length.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <optional>
#include <vector>

namespace engine {
class Transform;
}

class TrackPieceData : public engine::Component {
 public:
  TrackPieceData() { SetTicks(false, false); }

  std::vector<engine::Transform*> PathLocations;                         // main path, in running order
  std::optional<std::vector<engine::Transform*>> Alternate_PathLocations;  // a junction's other exit
  std::optional<std::vector<engine::Transform*>> InvincibleObjects;       // shown only while invincible
  std::optional<std::vector<engine::Transform*>> InvincibleEffects;       // likewise, effects
  float EstimateLength = 0.0f;                                            // authored main path length
  std::vector<engine::Vec3> CameraPositionOffsets;   // one per path location, read by the run camera
  std::vector<engine::Vec3> CameraDirectionVectors;  // one per path location

  // EstimateLength = length of the polyline through the path locations.
  void CalcEstimateLength();
};
