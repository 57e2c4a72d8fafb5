#include "track/TrackPiece.h"

#include "track/Track.h"

void TrackPiece::ShowInvincibleRecursiveVisibility(bool enable, bool force) {
  bool show = enable || force;
  if (track) track->showInvincibleRecursiveVisibility = show;
  if (NextTrackPiece) NextTrackPiece->ShowInvincibleRecursiveVisibility(enable, force);
}
