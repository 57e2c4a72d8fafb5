// The piece chooser: the pool of every registered variant by type, the
// choice of the next piece type by the catalogue's rules, and the choice of
// a free variant of that type. One per engine (an application-wide object).
#pragma once

#include "track/TrackTypes.h"

#include <array>
#include <vector>

class TrackPiece;

class TrackPieceController {
 public:
  static TrackPieceController& Instance();

  // The pool: variants by type, each list ordered by ascending zMinimum.
  std::array<std::vector<TrackPiece*>, kPieceTypeCount> trackPieces;
  std::vector<PieceType> activePieceTypes;  // candidates of the latest choice
  std::vector<int> randomSpace;             // candidate indices repeated by weight
  bool limitTurns = true;                   // the turn and junction spacing rules apply

  // Registers a variant (every piece calls it when created).
  static void AddToChunks(TrackPiece* newPiece);
  bool HasList(PieceType type) const { return IsValidPieceTypeValue(ToInt(type)) && !trackPieces[static_cast<size_t>(ToInt(type))].empty(); }
  const std::vector<TrackPiece*>& Variants(PieceType type) const;

  // Before a run (the argument is not used).
  void Initialize(float z);
  // The type that follows previousPiece; z is only reported in the error.
  PieceType MoveForward(TrackPiece* previousPiece, float z, std::vector<PieceType>& queueList, int turn);
  void Recalculate();
  PieceType GetRandomActive();
  // A free variant whose window fits, or null.
  TrackPiece* GetRandomTrackPieceByType(TrackPiece* previousPiece, PieceType type, bool alternate);
  TrackPiece* TutorialTrackPiece();

  // Not in use by the track and parked.
  bool IsFree(const TrackPiece* piece) const;

  // Pieces that may have left the parking spot since the last restart (the
  // pieces call these). A restart looks at these alone instead of touching
  // all the variants, which costs cache misses by the hundred.
  void NoteOffSpot(TrackPiece* piece);
  void NoteOnSpot(TrackPiece* piece);
  // Empties the list and returns it in the order of the pool (type, then the
  // place in the type's list), so a restart parks in the order a walk of the
  // pool would. Pieces outside the pool are left out, as such a walk would.
  std::vector<TrackPiece*> TakeOffSpot();

 private:
  std::vector<TrackPiece*> free_;  // scratch of the variant choice
  std::vector<TrackPiece*> offSpot_;
  std::vector<int> weights_;
};
