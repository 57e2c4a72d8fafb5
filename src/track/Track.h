// STAND-IN until the generated track lands: one endless straight piece with a
// floor to run on, behind the interface the run drives (restart, root piece,
// laying, stopping, the tutorial flag, lane offsets, the invincible display).
// The real Track replaces this file and keeps these names.
#pragma once

#include "engine/Component.h"
#include "track/TrackTypes.h"

#include <functional>

namespace engine {
class Transform;
}

class TrackPiece;

// What the track needs of the runner; the character fills it in when it is
// set up, and until then the track works without a runner.
struct TrackRunnerLink {
  std::function<void(TrackPiece*)> startOn;   // make a piece the runner's piece (a run's first piece)
  std::function<TrackPiece*()> onTrackPiece;  // the piece under the runner
  engine::Transform* transform = nullptr;     // the runner's transform
};

class Track : public engine::Component {
 public:
  Track() { SetTicks(false, false); }
  static Track* Instance();

  int numberOfTracks = 3;
  float trackSpacing = 20.0f;                     // distance between neighbouring lanes
  bool showInvincibleRecursiveVisibility = false;  // last state of the invincible display
  bool firstTrackPiece = true;                     // the next LayTrackPieces is the run's first
  TrackRunnerLink runner;

  bool IsRunningOnTutorialTrack() const { return isRunningOnTutorialTrack_; }
  void SetIsRunningOnTutorialTrack(bool on) { isRunningOnTutorialTrack_ = on; }

  void Awake() override;
  void Restart();
  TrackPiece* CreateTrackRoot(EnvType envType);
  void LayTrackPieces();
  void DeactivateTrackPieces();
  float GetTrackX(int trackIndex) const { return trackSpacing * static_cast<float>(trackIndex); }
  // A revive clears the track ahead of the runner; the stand-in has no obstacles to clear.
  void LayEmptyPieces(float /*characterZ*/, float /*removeDistance*/) {}

  TrackPiece* rootTrackPiece() const { return piece_; }

 private:
  TrackPiece* piece_ = nullptr;
  bool isRunningOnTutorialTrack_ = false;
};
