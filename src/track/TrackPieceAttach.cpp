// The attachment half of piece selection: choosing a variant of a type and
// extending the chain with forced sequences, compound pieces and junction exits.
#include "engine/Engine.h"
#include "engine/Log.h"
#include "track/TrackDatas.h"
#include "track/TrackPiece.h"
#include "track/TrackPieceController.h"

// Lets the chooser pick the variant, then links it through the other overload. With no variant
// nothing is linked, and the null result tells the caller that the chain did not grow.
TrackPiece* TrackPiece::AttachPiece(PieceType newPieceType, bool alternate) {
  TrackPiece* variant = TrackPieceController::Instance().GetRandomTrackPieceByType(this, newPieceType, alternate);
  if (!variant) {
    engine::Log::Error(std::string("There is null Piece Attached: ") + PieceTypeName(newPieceType));
    return nullptr;
  }
  return AttachPiece(variant, alternate);
}

// A sequence still pending on this piece comes before queueList and the random choice, so forced
// pieces are never interrupted.
void TrackPiece::AttachRandomPiece(bool alternateRoute, std::vector<PieceType>& queueList, int turn) {
  if (!PostPieces.empty()) {
    // The pending list travels down the chain. With {A, B, C} here, A is attached and {B, C}
    // becomes A's own list, to be used when this method is called on A.
    std::vector<PieceType> pending = std::move(PostPieces);
    PostPieces.clear();
    TrackPiece* next = AttachPiece(pending.front(), false);
    if (next && pending.size() >= 2) next->PostPieces.assign(pending.begin() + 1, pending.end());
    return;
  }
  TrackPieceController& chooser = TrackPieceController::Instance();
  PieceType type = chooser.MoveForward(this, lastZ, queueList, turn);
  const PieceTypeDefine* d = TrackDatas::FindDefineByType(type);
  if (!d) {
    engine::Log::Error(std::string("ERROR!!! '") + PieceTypeName(type) + "' is NOT in the current pool! Expect game crash!");
    return;
  }
  // Marks the end of the chain while the lead-in pieces go on. One that finds no variant is
  // skipped, and the next attaches to the last that succeeded.
  TrackPiece* last = this;
  if (d->PrePieces) {
    for (PieceType pre : *d->PrePieces) {
      TrackPiece* p = last->AttachPiece(pre, false);
      if (p) last = p;
    }
  }
  TrackPiece* added = last->AttachPiece(type, alternateRoute);
  if (!added) {
    engine::Log::Error(std::string("ERROR!!! '") + PieceTypeName(type) + "' has no variant that can be attached!");
    return;
  }
  // The chooser may fall back to another type, so what follows is taken from the piece really
  // attached and not from the type asked for.
  const PieceTypeDefine* nd = added->define ? added->define : d;
  if (nd->TrackCategory == TrackPieceTypeCategory::kTrackPieceCategoryCompoundPieceStart) {
    // Range leaves out its upper bound, hence the + 1: a minimum of 2 and a maximum of 4 give 2, 3
    // or 4 middles, then the end piece. The clamp below keeps a negative count from turning into a
    // huge size_t.
    int n = engine::Engine::Current().random().Range(nd->CompoundPieceMinMiddleCount, nd->CompoundPieceMaxMiddleCount + 1);
    added->PostPieces.assign(static_cast<size_t>(std::max(n, 0)), nd->CompoundPieceMiddleType);
    added->PostPieces.push_back(nd->CompoundPieceEndType);
  } else if (nd->IsJunction) {
    added->AttachPiece(nd->AfterJunctionPiece, false);
    added->AttachPiece(nd->AfterJunctionPiece, true);
  } else if (nd->PostPieces && !nd->PostPieces->empty()) {
    added->PostPieces = *nd->PostPieces;
  }
}
