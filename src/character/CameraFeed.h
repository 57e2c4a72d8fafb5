// What the run camera reads of the runner and of the piece under it, taken in
// one place so the camera's arithmetic does not care how the runner and the
// track keep these values.
#pragma once

#include "engine/Math.h"

#include <vector>

namespace engine {
class Transform;
}

class Character;
class TrackPiece;

struct CameraRunnerView {
  engine::Vec3 position{0.0f};   // the runner's own position
  float pathHeight = 0.0f;       // height of the centre line under the runner
  float laneOffset = 0.0f;       // sideways offset from the middle lane, negative to the left
  bool grounded = false;
  bool jumping = false;
  bool rolling = false;
  const TrackPiece* piece = nullptr;  // the piece under the runner, if any
};

// The runner as the camera sees it this frame.
CameraRunnerView ViewRunner(const Character& runner);

// The authored camera data of a piece along the path the runner is on (the
// alternate one once the runner has taken that exit). Lists that the piece
// does not have are null.
struct CameraPieceView {
  bool slope = false;
  const std::vector<engine::Transform*>* pathLocations = nullptr;
  const std::vector<engine::Vec3>* positionOffsets = nullptr;
  const std::vector<engine::Vec3>* directionVectors = nullptr;
};

CameraPieceView ViewPiece(const TrackPiece* piece);
