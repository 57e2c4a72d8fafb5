/*
 * Keeps the pool of variants sorted, narrows the piece types down by spacing, environment and turn
 * rules, and draws a type and then a variant by weight. MoveForward fills activePieceTypes, and
 * Recalculate turns it into randomSpace, which holds indices into that list, so it has to run
 * again after a change to the candidates and before a draw. The variant choice falls back on the
 * same candidates when a type has nothing free that fits. Separately, pieces off their parking
 * spot are collected in a list that a restart empties.
 */
#include "track/TrackPieceController.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/IndexedList.h"
#include "engine/Log.h"
#include "track/Track.h"
#include "track/TrackDatas.h"
#include "track/TrackPiece.h"

#include <algorithm>
#include <sstream>

TrackPieceController& TrackPieceController::Instance() { return engine::Engine::Current().Service<TrackPieceController>(); }

void TrackPieceController::AddToChunks(TrackPiece* newPiece) {
  if (!newPiece || !IsValidPieceTypeValue(ToInt(newPiece->pieceType))) return;
  auto& list = Instance().trackPieces[static_cast<size_t>(ToInt(newPiece->pieceType))];
  // Inserting before the first zMinimum that is not smaller keeps the list ascending, and puts a
  // newcomer in front of its equals: 100 added to {0, 100, 200} lands at index 1.
  auto at = std::find_if(list.begin(), list.end(),
                         [&](const TrackPiece* p) { return p->zMinimum >= newPiece->zMinimum; });
  list.insert(at, newPiece);
  // Remembers the list the piece went into, so TakeOffSpot can find it without searching the whole
  // pool.
  newPiece->chunkList_ = ToInt(newPiece->pieceType);
}

const std::vector<TrackPiece*>& TrackPieceController::Variants(PieceType type) const {
  // Static because the method returns a reference, which must outlive the call for an invalid type
  // as well.
  static const std::vector<TrackPiece*> kNone;
  if (!IsValidPieceTypeValue(ToInt(type))) return kNone;
  return trackPieces[static_cast<size_t>(ToInt(type))];
}

void TrackPieceController::Initialize(float /*z*/) {
  activePieceTypes.assign(1, PieceType::ZForestStaight);
  Recalculate();
}

// Repeats each candidate's index by its probability, so a uniform draw becomes a weighted one.
// Probabilities 3 and 1 give {0, 0, 0, 1}, and the first type comes up three times in four. A type
// with no define or a probability of 0 gets no entry and cannot be drawn.
void TrackPieceController::Recalculate() {
  randomSpace.clear();
  for (size_t i = 0; i < activePieceTypes.size(); ++i) {
    const PieceTypeDefine* d = TrackDatas::FindDefineByType(activePieceTypes[i]);
    int weight = d ? d->probability : 0;
    for (int k = 0; k < weight; ++k) randomSpace.push_back(static_cast<int>(i));
  }
}

PieceType TrackPieceController::GetRandomActive() {
  if (!randomSpace.empty()) {
    int draw = engine::Engine::Current().random().Range(0, static_cast<int>(randomSpace.size()));
    int index = randomSpace[static_cast<size_t>(draw)];
    // MoveForward can get here with the candidates just cleared and randomSpace left from an
    // earlier choice, so the index is checked against the present list. The result is then ZMaxx,
    // meaning no piece.
    if (index >= 0 && index < static_cast<int>(activePieceTypes.size())) return activePieceTypes[static_cast<size_t>(index)];
  }
  engine::Log::Error("None of TrackPiece can be Selected.");
  return PieceType::ZMaxx;
}

namespace {

PieceType StraightOf(EnvType env) {
  switch (env) {
    case EnvType::Mine: return PieceType::ZMineStaight;
    case EnvType::Rock: return PieceType::ZRockStaight;
    case EnvType::Forest: return PieceType::ZForestStaight;
    case EnvType::Snow: return PieceType::ZSnowStaight;
    case EnvType::None: return PieceType::ZMaxx;
  }
  return PieceType::ZMaxx;
}

bool IsTransition(const PieceTypeDefine& d) {
  return d.TrackCategory == TrackPieceTypeCategory::kTrackPieceCategoryEnvironmentEndToStart;
}

}  // namespace

PieceType TrackPieceController::MoveForward(TrackPiece* previousPiece, float z, std::vector<PieceType>& queueList,
                                            int turn) {
  // Queued types go out in order and skip the rules below. The candidates of the previous choice
  // stay as they were.
  if (!queueList.empty()) {
    PieceType first = queueList.front();
    queueList.erase(queueList.begin());
    return first;
  }
  Track& track = *Track::Instance();
  EnvType prevEnv = (previousPiece && previousPiece->define) ? previousPiece->define->EnvType : EnvType::Forest;
  EnvData* env = TrackDatas::FindEnvData(prevEnv);
  if (!env) {
    auto& list = TrackDatas::Instance().envsList;
    if (!list || list->empty()) {
      // Without any environment record no rule can be applied; the straight
      // of the piece's own environment keeps the chain going.
      engine::Log::Error("The catalogue has no environment records; laying a straight.");
      return StraightOf(prevEnv);
    }
    env = list->front().get();
  }
  track.SetEnvSetLimitData(env->envType);
  float dEnv = previousPiece ? previousPiece->DistanceSinceLastEnvironmentChange : 0.0f;
  bool envLongEnough = dEnv > static_cast<float>(env->minLength);

  // These defaults hold when limitTurns is off: nothing is forced, and the environment's allowTurn
  // is not consulted.
  bool mustTurn = false, junctionForced = false, turnAllowed = true, allow = true;
  if (limitTurns) {
    float dTurn = previousPiece ? previousPiece->DistanceSinceLastTurn : 0.0f;
    float dJunction = previousPiece ? previousPiece->DistanceSinceLastJunction : 0.0f;
    // With a minimum of 100 and a maximum of 300, a turn is ruled out at 50, allowed at 150 and
    // forced from 300 on.
    turnAllowed = dTurn >= static_cast<float>(track.MinDistanceBetweenTurns);
    mustTurn = turnAllowed && dTurn >= static_cast<float>(track.MaxDistanceBetweenTurns);
    junctionForced = false;
    // A junction that is due takes precedence over a forced turn. Leaving both set would demand a
    // type that passes both filters below.
    if (turnAllowed && dJunction > static_cast<float>(track.MinDistanceBetweenJunctions)) {
      junctionForced = true;
      mustTurn = false;
    }
    // An environment without turns overrides the distances, so the forced flags are withdrawn too.
    // Otherwise the filters would ask for a turn and refuse it at once.
    if (!env->allowTurn) {
      mustTurn = false;
      turnAllowed = false;
      junctionForced = false;
    }
    allow = env->allowTurn;
  }
  // The running turn count is held between -3 and 3: at 3 no further left is offered, at -3 no
  // further right.
  bool leftAllowed = turn < 3 && allow;
  bool rightAllowed = turn > -3 && allow;
  // Past the environment's maximum length just a transition will do, but a turn or junction that
  // is due goes first and the transition waits for a later choice.
  bool forceTransition = !mustTurn && !junctionForced && envLongEnough && dEnv > static_cast<float>(env->maxLength);

  activePieceTypes.clear();
  for (int i = 0; i < kPieceTypeScanEnd; ++i) {
    PieceType t = PieceTypeAt(i);
    const PieceTypeDefine* d = TrackDatas::FindDefineByType(t);
    if (!HasList(t) || !d) continue;
    if (!d->isNormal) continue;
    bool transition = IsTransition(*d);
    if (forceTransition && !(transition && d->LastEnvType == env->envType)) continue;
    if (mustTurn && !d->IsTurnLeft && !d->IsTurnRight) continue;
    // While limitTurns is on, junctions are candidates just when one is forced, and then nothing
    // else is.
    if (junctionForced ? !d->IsJunction : (limitTurns && d->IsJunction)) continue;
    // For a transition, LastEnvType is the environment it leaves and EnvType the one it enters. It
    // must start from the current one, which must have lasted long enough and lead to the target.
    if (transition && (!envLongEnough || d->LastEnvType != env->envType || !env->LeadsTo(d->EnvType))) continue;
    // A junction counts as both a left and a right turn, so it drops out when either side is
    // refused.
    bool left = d->IsTurnLeft || d->IsJunction;
    bool right = d->IsTurnRight || d->IsJunction;
    if (!turnAllowed && (left || right)) continue;
    if (!leftAllowed && left) continue;
    if (!rightAllowed && right) continue;
    // Transitions are exempt because their EnvType is the destination, already checked above.
    if (!transition && d->EnvType != env->envType) continue;
    activePieceTypes.push_back(t);
  }
  if (!activePieceTypes.empty()) {
    Recalculate();
    return GetRandomActive();
  }
  std::ostringstream at;
  at << z;  // as the number reads, "1234" or "1234.5"
  engine::Log::Error("Cannot Find a valid piece at distance " + at.str() + " in world");
  // With no candidate left, the straight of the current environment keeps the chain going,
  // whatever its spacing rules say. None has no straight and ends in GetRandomActive.
  PieceType straight = StraightOf(env->envType);
  if (straight == PieceType::ZMaxx) return GetRandomActive();
  return straight;
}

void TrackPieceController::NoteOffSpot(TrackPiece* piece) { engine::IndexedInsert(offSpot_, piece, piece->offSpotSlot_); }

void TrackPieceController::NoteOnSpot(TrackPiece* piece) {
  engine::IndexedErase(offSpot_, piece->offSpotSlot_, [](TrackPiece* p) -> int& { return p->offSpotSlot_; });
}

// Sorting by list and then by index restores pool order, whatever order the pieces were noted in:
// (4, 2), (1, 5), (4, 0) comes out as (1, 5), (4, 0), (4, 2).
std::vector<TrackPiece*> TrackPieceController::TakeOffSpot() {
  struct Keyed {
    size_t list, index;
    TrackPiece* piece;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(offSpot_.size());
  for (TrackPiece* p : offSpot_) {
    // Reset before the checks that may skip the piece, since offSpot_ is emptied below and a piece
    // left out must not keep a slot in it.
    p->offSpotSlot_ = -1;
    if (p->chunkList_ < 0) continue;
    const auto& list = trackPieces[static_cast<size_t>(p->chunkList_)];
    auto at = std::find(list.begin(), list.end(), p);
    if (at == list.end()) continue;
    keyed.push_back({static_cast<size_t>(p->chunkList_), static_cast<size_t>(at - list.begin()), p});
  }
  offSpot_.clear();
  std::sort(keyed.begin(), keyed.end(),
            [](const Keyed& a, const Keyed& b) { return a.list != b.list ? a.list < b.list : a.index < b.index; });
  std::vector<TrackPiece*> out;
  out.reserve(keyed.size());
  for (const Keyed& k : keyed) out.push_back(k.piece);
  return out;
}

bool TrackPieceController::IsFree(const TrackPiece* piece) const {
  return piece && piece->IsParked() && !Track::Instance()->IsPieceInActivePieces(piece);
}

// Draws among the free variants whose window fits. When there are none, the type is struck from
// the candidates and another is drawn, so the piece returned can be of a different type than asked
// for. The loop ends because each redrawn type that fails shortens the list, until it is empty or
// no type with a pool list can be drawn.
TrackPiece* TrackPieceController::GetRandomTrackPieceByType(TrackPiece* previousPiece, PieceType type,
                                                            bool /*alternate*/) {
  Track& track = *Track::Instance();
  engine::Random& random = engine::Engine::Current().random();
  for (;;) {
    if (!HasList(type)) return nullptr;
    const auto& list = trackPieces[static_cast<size_t>(ToInt(type))];
    // weights_ holds indices into free_, so both are rebuilt together on each pass.
    free_.clear();
    weights_.clear();
    for (TrackPiece* v : list)
      if (IsFree(v)) free_.push_back(v);
    float prevEnv = previousPiece ? previousPiece->DistanceSinceLastEnvironmentChange : 0.0f;
    float prevZ = previousPiece ? previousPiece->lastZ : 0.0f;
    for (size_t i = 0; i < free_.size(); ++i) {
      const TrackPiece* v = free_[i];
      // A native variant's window is measured from the last environment change, that of the others
      // from lastZ of the previous piece. With a window of 0 to 500, a native variant becomes
      // eligible again after each change of environment.
      float d = v->isNative ? prevEnv : prevZ;
      bool eligible = v->zMinimum <= d && d <= v->zMaximum && v->probability >= 1 &&
                      (!v->isSecondLaps || prevZ > track.SecondLapsDistance);
      if (!eligible) continue;
      // Same weighting as in Recalculate: probabilities 2 and 1 give {0, 0, 1}.
      for (int k = 0; k < v->probability; ++k) weights_.push_back(static_cast<int>(i));
    }
    if (!weights_.empty()) {
      int pick = weights_[static_cast<size_t>(random.Range(0, static_cast<int>(weights_.size())))];
      return free_[static_cast<size_t>(pick)];
    }
    std::erase(activePieceTypes, type);
    if (activePieceTypes.empty()) {
      engine::Log::Error("None of TrackPiece can be Selected.");
      return nullptr;
    }
    Recalculate();
    type = GetRandomActive();
  }
}

TrackPiece* TrackPieceController::TutorialTrackPiece() {
  const auto& list = Variants(PieceType::Tutorial);
  if (list.empty()) {
    engine::Log::Error("There do not have a TutorialTrackPiece.");
    return nullptr;
  }
  // The list ascends by zMinimum, so this is the variant with the lowest one. Whether it is free
  // is not checked here.
  return list.front();
}
