#include "character/CameraFeed.h"

#include "character/Character.h"
#include "engine/Engine.h"
#include "engine/Transform.h"
#include "track/Track.h"
#include "track/TrackPiece.h"
#include "track/TrackPieceData.h"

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

CameraPieceView ViewPiece(const TrackPiece* piece) {
  CameraPieceView v;
  if (!piece) return v;
  v.slope = piece->IsSlope();
  // Only pieces with authored data carry camera offsets.
  const TrackPieceData* data = piece->pieceData;
  if (!data) return v;
  v.pathLocations = piece->UseAlternaterGeneratedPath ? &piece->Alternate_PathLocations : &piece->PathLocations;
  v.positionOffsets = &data->CameraPositionOffsets;
  v.directionVectors = &data->CameraDirectionVectors;
  return v;
}
