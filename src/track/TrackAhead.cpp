/*
 * Walks the chain from the given piece and attaches a new one wherever the next is missing,
 * carrying the remaining distance, the piece count and the turn balance along. At a fork taken to
 * the alternate side it recurses into that branch with the balance of a right turn.
 */
#include "track/TrackAhead.h"

#include "track/Track.h"
#include "track/TrackPiece.h"

void LayTrackAhead(Track& track, TrackPiece* piece, float ahead, int length, int turn,
                   const std::function<void()>& onAttachFailed) {
  while (piece && (length < 3 || ahead > 0.0f)) {
    int t;
    // A turn against the current side restarts the balance instead of cancelling it: at 4 after
    // two lefts, a right gives -2, not 2.
    if (piece->IsTurnLeft()) {
      t = turn >= 0 ? turn + 2 : 2;
      if (!piece->IsJunction()) piece->lastTurntype = 1;
    } else if (piece->IsTurnRight()) {
      t = turn < 1 ? turn - 2 : -2;
      if (!piece->IsJunction()) piece->lastTurntype = -1;
    } else {
      t = turn;
    }
    int t2 = piece->IsJunction() ? (t >= 0 ? t + 2 : 2) : t;
    if (!piece->NextTrackPiece) {
      piece->AttachRandomPiece(false, track.QueueList, t2);
      if (!piece->NextTrackPiece) {
        if (onAttachFailed) onAttachFailed();
        if (length > 5) return;
      }
    }
    ahead -= piece->EstimateLength;
    length += 1;
    if (piece->Alternate_NextTrackPiece && piece->UseAlternaterGeneratedPath) {
      LayTrackAhead(track, piece->Alternate_NextTrackPiece, ahead, length, turn < 1 ? turn - 2 : -2, onAttachFailed);
      // The main exit of a fork taken to the right was discarded: its pieces
      // are parked and must not be extended.
      return;
    }
    piece = piece->NextTrackPiece;
    turn = t2;
  }
}
