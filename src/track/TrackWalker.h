// Drives the track the way the runner does, without a runner: a point moves
// along the laid chain at a given pace, the chain is kept laid ahead of it by
// the runner's rule (at least three pieces and the track's ahead distance,
// with the turn balance), pieces behind are recycled, and at a junction a
// branch is taken and the other discarded. The benchmarks, the long-run
// checks and the tests use it; the game's runner does the same work itself.
#pragma once

#include "engine/Math.h"
#include "engine/Random.h"
#include "track/TrackTypes.h"

#include <functional>
#include <vector>

namespace engine {
class Transform;
}
class Track;
class TrackPiece;

class TrackWalker {
 public:
  // With claimRunner the walker is the track's runner (its piece and its
  // transform); without, its owner links the runner and calls Enter itself.
  TrackWalker(Track& track, uint64_t seed, bool claimRunner = true);
  ~TrackWalker();

  // Restarts the track and starts a run in env.
  void Begin(EnvType env);
  // Moves the point on by distance along the path in use.
  void Step(float distance);
  // Makes piece the one the point is on, at its start.
  void Enter(TrackPiece* piece);

  // The point on the centre line and the running direction there.
  engine::Vec3 position() const;
  engine::Vec3 forward() const;

  TrackPiece* piece() const { return piece_; }
  float z() const { return z_; }
  int turn() const { return turn_; }
  int stalls() const { return stalls_; }           // steps that found no laid piece ahead
  int attachFailures() const { return attachFailures_; }  // "Could not add track piece"
  engine::Transform* body() const { return body_; }

  std::function<void(TrackPiece*)> onEnterPiece;

 private:
  void LayTrackChunks(TrackPiece* piece, float ahead, int length, int turn);

  Track& track_;
  engine::Random random_;
  bool claimRunner_ = true;
  engine::Transform* body_ = nullptr;
  TrackPiece* piece_ = nullptr;
  int segment_ = 0;
  float along_ = 0.0f;  // distance into the current segment
  float z_ = 0.0f;
  int turn_ = 0;
  int stalls_ = 0;
  int attachFailures_ = 0;
};
