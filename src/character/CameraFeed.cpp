#include "character/CameraFeed.h"

#include "character/Character.h"
#include "engine/Engine.h"
#include "engine/Transform.h"
#include "track/Track.h"
#include "track/TrackPiece.h"

CameraRunnerView ViewRunner(const Character& runner) {
  CameraRunnerView v;
  v.position = runner.transform()->position();
  v.pathHeight = runner.CurrentPosition().y;
  // Lanes sit at multiples of the spacing from the left lane, so the middle
  // lane is one spacing in.
  const Track* track = runner.engine().FindCached<Track>();
  float spacing = track ? track->trackSpacing : 20.0f;
  v.laneOffset = runner.x - spacing;
  v.grounded = runner.IsGrounded;
  v.jumping = runner.IsJumping();
  v.rolling = runner.IsRolling();
  v.piece = runner.OnTrackPiece;
  return v;
}

// The stand-in track has a single straight piece with no authored camera data.
CameraPieceView ViewPiece(const TrackPiece* /*piece*/) { return {}; }
