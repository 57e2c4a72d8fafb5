// STAND-IN until the generated track lands: the one endless straight piece
// of the stand-in track, with the invincible display the run switches.
#pragma once

#include "engine/Component.h"
#include "track/TrackTypes.h"

class Track;

class TrackPiece : public engine::Component {
 public:
  TrackPiece() { SetTicks(false, false); }

  Track* track = nullptr;
  EnvType envType = EnvType::Forest;
  TrackPiece* NextTrackPiece = nullptr;

  // Shows the invincible-display decorations of this piece and the ones after it.
  void ShowInvincibleRecursiveVisibility(bool enable, bool force);
};
