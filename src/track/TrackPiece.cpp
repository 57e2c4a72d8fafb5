/*
 * Takes a track piece through its life: Create collects its parts and path locations, AttachPiece
 * places and links a successor, and Deactivate, Park and Restart put it away. Attaching the next
 * piece is also what builds the current one's path, since the curve bends towards what follows.
 * Distances hang on lastZ, the run distance at the piece's end, from which the position and
 * checkpoint queries count backwards. Near the camera, LateUpdate swaps the fading materials for
 * opaque ones, one renderer at a time.
 */
#include "track/TrackPiece.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/physics/Collider.h"
#include "track/FlagObject.h"
#include "track/Mirror.h"
#include "track/ObjPlaceholder.h"
#include "track/Randomizer.h"
#include "track/Track.h"
#include "track/TrackDatas.h"
#include "track/TrackObject.h"
#include "track/TrackPieceController.h"
#include "track/TrackPieceData.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numeric>

using engine::Vec3;
using engine::Vec4;

namespace {
struct SegmentEvents {
  TrackPiece::SegmentEvent willTurn, doTurn, doTurnEnd, envSetChange;
};
// Held as a service of the current engine, so listeners registered under one engine do not hear
// the pieces of another.
SegmentEvents& Events() { return engine::Engine::Current().Service<SegmentEvents>(); }
}  // namespace

TrackPiece::SegmentEvent& TrackPiece::onWillTurnNextSegment() { return Events().willTurn; }
TrackPiece::SegmentEvent& TrackPiece::onDoTurn() { return Events().doTurn; }
TrackPiece::SegmentEvent& TrackPiece::onDoTurnEnd() { return Events().doTurnEnd; }
TrackPiece::SegmentEvent& TrackPiece::onEnvSetChange() { return Events().envSetChange; }

namespace {

// Objects on this layer are never hidden for a revive and are switched on first.
constexpr int kNoReviveHideLayer = 16;
constexpr float kSplineNeighbourReach = 2.0f;  // neighbour control points are pulled in to this distance
constexpr float kDeactivateDrop = 2000.0f;

// Returns p unchanged within reach of the anchor, otherwise the point at that distance in the same
// direction: with a reach of 2, a point 10 away comes in to 2 away. A zero distance takes the
// unchanged branch, so nothing is divided by zero.
Vec3 ClampTowards(const Vec3& anchor, const Vec3& p, float reach) {
  Vec3 d = p - anchor;
  float len = glm::length(d);
  if (len > reach) return anchor + d * (reach / len);
  return p;
}

}  // namespace

// Appends to out without clearing it. The first and last control points only shape the curve, so
// four points give one section and fewer give no output. With 5 points there are 2 sections; for 6
// samples, i = 3 gives t = 0.5, k = 1, u = 0, which is exactly c[2].
void SampleCatmullRom(const std::vector<Vec3>& c, int samples, std::vector<Vec3>& out) {
  int sections = static_cast<int>(c.size()) - 3;
  if (sections < 1 || samples < 1) return;
  out.reserve(out.size() + static_cast<size_t>(samples) + 1);
  for (int i = 0; i <= samples; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(samples);
    // At t = 1 the floor equals the number of sections, and c[k + 3] would lie past the end. The
    // limit keeps the last section and lets u reach 1, which yields the second-to-last control
    // point.
    int k = std::min(static_cast<int>(std::floor(t * static_cast<float>(sections))), sections - 1);
    float u = t * static_cast<float>(sections) - static_cast<float>(k);
    const Vec3& a = c[static_cast<size_t>(k)];
    const Vec3& b = c[static_cast<size_t>(k) + 1];
    const Vec3& cc = c[static_cast<size_t>(k) + 2];
    const Vec3& d = c[static_cast<size_t>(k) + 3];
    float u2 = u * u, u3 = u2 * u;
    out.push_back(0.5f * ((-a + 3.0f * b - 3.0f * cc + d) * u3 + (2.0f * a - 5.0f * b + 4.0f * cc - d) * u2 +
                          (-a + cc) * u + 2.0f * b));
  }
}

float PolylineLength(const std::vector<Vec3>& points) {
  float total = 0.0f;
  for (size_t i = 1; i < points.size(); ++i) total += glm::length(points[i] - points[i - 1]);
  return total;
}

TrackPiece::TrackPiece() { SetTicks(false, true); }

// Every path that moves a piece or switches it on ends up here, so the
// restart's list is complete: a piece is built wherever its loader put it,
// laid (positioned, then activated) and deactivated.
void TrackPiece::NoteOffSpot() { TrackPieceController::Instance().NoteOffSpot(this); }

// The exact comparison works because Park assigns the height instead of adding to it. A piece that
// Deactivate drops from height 0 lies at -2000 and is therefore parked, but not on the spot.
bool TrackPiece::OnParkingSpot() const {
  return parked_ && !gameObject()->activeSelf() && transform()->position().y == kParkHeight;
}

// Looked up on first use and then kept. The result is dereferenced, so a Track has to exist before
// Create runs, which reaches this through SetAllMaterials.
Track& TrackPiece::track() const {
  if (!track_) track_ = Track::Instance();
  return *track_;
}

// ---------------------------------------------------------------------------
// Creation

void TrackPiece::Create() {
  // A second call does nothing; it would otherwise register the piece with the chooser again and
  // add another fallback path.
  if (created_) return;
  created_ = true;
  NoteOffSpot();
  engine::GameObject* go = gameObject();
  // Mirrors and placeholders hook themselves to TrackObjects, so they come
  // first: the collection below must see those TrackObjects.
  for (Mirror* m : go->GetComponentsInChildren<Mirror>(true)) m->Create();
  for (ObjPlaceholder* p : go->GetComponentsInChildren<ObjPlaceholder>(true)) p->Create();

  objects = go->GetComponentsInChildren<TrackObject>(true);
  points = go->GetComponentsInChildren<CheckPoint>(true);
  // Without an active upper limit the largest float stands in, so a plain range comparison needs
  // no special case.
  if (!zMaximumActive) zMaximum = engine::kMaxFloat;
  TrackPieceController::AddToChunks(this);
  for (Randomizer* r : go->GetComponentsInChildren<Randomizer>(true)) r->InitializeRandomizer();
  // The checkpoint queries stop at the first match and depend on ascending Z. The stable sort
  // keeps checkpoints with equal Z in their authored order.
  if (!CheckPoints.empty())
    std::stable_sort(CheckPoints.begin(), CheckPoints.end(),
                     [](const TrackCheckPoint& a, const TrackCheckPoint& b) { return a.Z < b.Z; });
  UpdateRenders();
  SetAllMaterials(false);
  // A type missing from the catalogue is logged and the piece stays usable, but every
  // classification query then answers false.
  define = TrackDatas::FindDefineByType(pieceType);
  if (!define)
    engine::Log::Error("Track piece '" + go->name() + "' has type " + PieceTypeName(pieceType) +
                       ", which the catalogue does not define.");

  pieceData = go->GetComponent<TrackPieceData>();
  // A path needs two locations to have a direction. With fewer, the else branch builds a straight
  // one from the piece's origin to zSize along its z axis; for a zSize of 40 the end lies at local
  // z 40 and EstimateLength is 40.
  if (pieceData && pieceData->PathLocations.size() >= 2) {
    PathLocations = pieceData->PathLocations;
    if (pieceData->Alternate_PathLocations) Alternate_PathLocations = *pieceData->Alternate_PathLocations;
    EstimateLength = pieceData->EstimateLength;
  } else {
    engine::Scene& scene = go->scene();
    engine::GameObject* holder = scene.CreateObject("PathLocations", transform());
    holder->transform()->SetLocalPositionAndRotation(engine::kZero, engine::kIdentity);
    engine::GameObject* start = scene.CreateObject("start", holder->transform());
    start->transform()->SetLocalPositionAndRotation(engine::kZero, engine::kIdentity);
    engine::GameObject* end = scene.CreateObject("end", holder->transform());
    end->transform()->SetLocalPositionAndRotation(Vec3(0.0f, 0.0f, zSize), engine::kIdentity);
    PathLocations = {start->transform(), end->transform()};
    EstimateLength = zSize;
  }
  GeneratedPath.clear();
  Alternate_GeneratedPath.clear();
  if (pieceData) {
    if (pieceData->InvincibleObjects) InvincibleObjects = pieceData->InvincibleObjects;
    if (pieceData->InvincibleEffects) InvincibleEffects = pieceData->InvincibleEffects;
  }
  SetEnabled(false);
}

// Includes renderers on inactive objects. The indices in handelRenders point into this list, so
// they are void after a rebuild until Activate fills them again.
void TrackPiece::UpdateRenders() {
  opaqueRendersDic.clear();
  std::vector<engine::Renderer*> renderers = gameObject()->GetComponentsInChildren<engine::Renderer>(true);
  engine::Quat rot = transform()->rotation();
  for (engine::Renderer* r : renderers) {
    if (r->gameObject()->CompareTag("DontChangeMat")) continue;
    engine::Bounds world = r->bounds();
    TrackRenderer tr;
    tr.render = r;
    // Kept in piece space because the piece is moved each time it is laid; LateUpdate turns the
    // centre back into a world position.
    tr.bounds.center = transform()->InverseTransformPoint(world.center);
    tr.bounds.extents = glm::abs(rot * world.extents);
    // Marked opaque so that the SetAllMaterials(false) following in Create really swaps the
    // materials; UpdateMaterials returns at once when the flag already matches.
    tr.UsingOpaque = true;
    opaqueRendersDic.push_back(tr);
  }
}

void TrackPiece::SetAllMaterials(bool opaque) {
  Track& t = track();
  for (TrackRenderer& r : opaqueRendersDic) r.UpdateMaterials(opaque, t);
}

void TrackPiece::TrackRenderer::UpdateMaterials(bool isOpaque, const Track& track) {
  if (UsingOpaque == isOpaque) return;
  UsingOpaque = isOpaque;
  if (!render) return;
  // The reference lets the assignment replace the entry in the renderer's own list. A material
  // without a counterpart stays as it is.
  for (engine::Material*& m : render->sharedMaterials) {
    if (!m) continue;
    if (engine::Material* c = track.Counterpart(*m, isOpaque)) m = c;
  }
}

// ---------------------------------------------------------------------------
// Classification

bool TrackPiece::IsSquare() const { return define && define->IsSquare; }
bool TrackPiece::IsJunction() const { return define && define->IsJunction; }
bool TrackPiece::IsSlope() const { return define && define->IsSlope; }
bool TrackPiece::IsNormal() const { return define && define->isNormal; }
bool TrackPiece::IsTurnLeft() const { return define && (define->IsTurnLeft || define->IsJunction); }
bool TrackPiece::IsTurnRight() const { return define && (define->IsTurnRight || define->IsJunction); }
bool TrackPiece::IsTurn() const { return define && (define->IsTurnLeft || define->IsTurnRight || define->IsJunction); }
bool TrackPiece::IsJetpackLanding() const {
  return define && define->TrackCategory == TrackPieceTypeCategory::kTrackPieceCategoryJetpackLanding;
}
bool TrackPiece::IsEnvironmentEndToStart() const {
  return define && define->TrackCategory == TrackPieceTypeCategory::kTrackPieceCategoryEnvironmentEndToStart;
}

// ---------------------------------------------------------------------------
// Life cycle

void TrackPiece::Activate() {
  // Resets the links and distances left from the previous use. AttachPiece has to call this before
  // it writes the new ones, or they would be wiped.
  NoteOffSpot();
  parked_ = false;
  deactivated_ = false;
  gameObject()->SetActive(true);
  handelRenders.resize(opaqueRendersDic.size());
  // Puts every renderer back on the waiting list: three renderers give 0, 1, 2. LateUpdate takes
  // them off as they turn opaque.
  std::iota(handelRenders.begin(), handelRenders.end(), size_t{0});
  currentSegment_ = 0;
  PreviousTrackPiece = nullptr;
  NextTrackPiece = nullptr;
  Alternate_NextTrackPiece = nullptr;
  lastZ = 0.0f;
  DistanceSinceLastEnvironmentChange = 0.0f;
  DistanceSinceLastJunction = 0.0f;
  DistanceSinceLastTurn = 0.0f;
  UseAlternaterGeneratedPath = false;
}

void TrackPiece::Deactivate() {
  NoteOffSpot();
  // The listeners are told while the piece is still switched on and in place, before its routines
  // stop and it is dropped.
  for (TrackObject* o : objects) o->Deactivate();
  for (CheckPoint* p : points) p->Reset();
  SetAllMaterials(false);
  handelRenders.clear();
  SetEnabled(false);
  // A laying routine that outlived its piece would switch objects on in a
  // parked piece (and take pool objects nobody returns), so the piece's
  // routines end here; switching the object off stops them and keeps the
  // parked piece out of the collision world and the renderer.
  StopAllCoroutines();
  gameObject()->SetActive(false);
  // Dropped once switched off: moved while on, every collider of the piece
  // would first be queued as moved in the collision world it then leaves.
  transform()->Translate(Vec3(0.0f, -kDeactivateDrop, 0.0f), true);
  parked_ = true;
  deactivated_ = true;
}

void TrackPiece::Restart() {
  // A second removal would only repeat the first, object by object, in the
  // frame that is already the game over's.
  if (!deactivated_) Deactivate();
  // Deactivate leaves the links as they are, so they are cleared here even when the removal itself
  // was skipped.
  UseAlternaterGeneratedPath = false;
  PreviousTrackPiece = nullptr;
  NextTrackPiece = nullptr;
  Alternate_NextTrackPiece = nullptr;
}

void TrackPiece::Park(float height) {
  // Also clears the rotation. deactivated_ is left alone, so a piece parked straight from use
  // still gets its full Deactivate, with its listeners told, from a later Restart.
  Vec3 p = transform()->position();
  transform()->SetPositionAndRotation(Vec3(p.x, height, p.z), engine::kIdentity);
  if (gameObject()->activeSelf()) {
    StopAllCoroutines();
    gameObject()->SetActive(false);
  }
  parked_ = true;
  // Only kParkHeight counts as the spot. A piece sent to any other height is parked too, but stays
  // on the list of pieces a restart must move.
  if (OnParkingSpot())
    TrackPieceController::Instance().NoteOnSpot(this);
  else
    NoteOffSpot();
}

// ---------------------------------------------------------------------------
// Laying

void TrackPiece::LayTrackPiecePosition(TrackPiece* piece, bool alternate) {
  if (!piece) return;
  const std::vector<engine::Transform*>* locations = &PathLocations;
  if (alternate) {
    if (Alternate_PathLocations.empty())
      engine::Log::Warning("Track piece '" + gameObject()->name() + "' has no alternate exit; using its main exit.");
    else
      locations = &Alternate_PathLocations;
  }
  if (locations->empty()) return;
  // The last location is the exit. Only its yaw is passed on, so a tilted exit still leaves the
  // next piece upright.
  engine::Transform* exit = locations->back();
  Vec3 at = exit->position();
  float yaw = exit->eulerAngles().y;
  piece->NoteOffSpot();
  engine::Transform* t = piece->transform();
  // RotateAround adds to the present rotation, so the one left from an earlier laying is cleared
  // first. Turning about the piece's own position leaves that position unchanged.
  t->SetRotation(engine::kIdentity);
  t->SetPosition(at);
  t->RotateAround(at, engine::kUp, yaw);
}

TrackPiece* TrackPiece::AttachPiece(TrackPiece* newPiece, bool alternate) {
  if (!newPiece) return nullptr;
  // Placed before it is switched on, so its colliders enter the collision
  // world where they stay instead of being moved there at once; activating
  // touches neither its transform nor this piece.
  LayTrackPiecePosition(newPiece, alternate);
  newPiece->Activate();
  // Length added to the running distances. If this piece ends at 100 and the new one is 40 long,
  // the new lastZ is 140; 60 since the last turn becomes 100, or 0 when the new piece is itself a
  // turn.
  float len = newPiece->pieceData ? newPiece->EstimateLength : newPiece->zSize;
  if (alternate)
    Alternate_NextTrackPiece = newPiece;
  else
    NextTrackPiece = newPiece;
  newPiece->PreviousTrackPiece = this;
  newPiece->DistanceSinceLastTurn = newPiece->IsTurn() ? 0.0f : DistanceSinceLastTurn + len;
  newPiece->DistanceSinceLastJunction = newPiece->IsJunction() ? 0.0f : DistanceSinceLastJunction + len;
  newPiece->lastZ = lastZ + len;
  newPiece->DistanceSinceLastEnvironmentChange =
      newPiece->IsEnvironmentEndToStart() ? 0.0f : DistanceSinceLastEnvironmentChange + len;
  // CreateSpline needs the successor, so this piece's path is built only now. A piece without a
  // predecessor gets none here, and attaching to the alternate exit does not rebuild the paths.
  if (PreviousTrackPiece && !alternate) {
    try {
      CreateSpline();
    } catch (const std::exception& e) {
      // A failed path is logged and the new piece is still laid, so the track goes on.
      engine::Log::Error(std::string("Exception calling CreateSpline() , previousTrackPiece=") +
                         PieceTypeName(PreviousTrackPiece->pieceType) + " exception = " + e.what());
    }
  }
  // Comes last so that laying starts on a piece whose position, links and distances are already
  // set.
  track().StartLaying(newPiece);
  return newPiece;
}

void TrackPiece::BuildSplinePath(const std::vector<engine::Transform*>& locations,
                                 const std::vector<engine::Transform*>* before,
                                 const std::vector<engine::Transform*>* after, std::vector<Vec3>& out) const {
  // The two zero vectors hold the places of the outer control points, which are filled in further
  // down once the neighbours have been examined.
  size_t n = locations.size();
  std::vector<Vec3> control;
  control.reserve(n + 2);
  control.push_back(Vec3(0.0f));
  for (engine::Transform* t : locations) control.push_back(t->position());
  control.push_back(Vec3(0.0f));
  Vec3 first = control[1];
  Vec3 last = control[n];
  // Uses the neighbour's second-to-last location, and its second one on the far side, because
  // pieces join at the locations in between and a control point on the joint would give no
  // direction. Without a usable neighbour the end point is doubled.
  Vec3 p0 = (before && before->size() >= 2) ? (*before)[before->size() - 2]->position() : first;
  Vec3 pn = (after && after->size() >= 2) ? (*after)[1]->position() : last;
  control[0] = ClampTowards(first, p0, kSplineNeighbourReach);
  control[n + 1] = ClampTowards(last, pn, kSplineNeighbourReach);
  // Works out as three samples per section: n locations give n + 2 control points, n - 1 sections
  // and 3(n - 1) samples. Two locations give 3 samples and so 4 points; three give 6 and so 7
  // points.
  int samples = 3 * static_cast<int>(control.size()) - 9;
  SampleCatmullRom(control, samples, out);
}

void TrackPiece::CreateSpline() {
  // Cleared before the early return, so a recycled piece without a successor does not keep the
  // path of its previous place.
  GeneratedPath.clear();
  Alternate_GeneratedPath.clear();
  if (!NextTrackPiece) return;
  // Square pieces use their locations directly; a spline through them would round off the corner.
  if (IsSquare()) {
    if (PathLocations.size() >= 2)
      for (engine::Transform* t : PathLocations) GeneratedPath.push_back(t->position());
    if (Alternate_PathLocations.size() >= 2)
      for (engine::Transform* t : Alternate_PathLocations) Alternate_GeneratedPath.push_back(t->position());
  } else {
    if (PathLocations.size() >= 2) {
      const std::vector<engine::Transform*>* before = PreviousTrackPiece ? &PreviousTrackPiece->PathLocations : nullptr;
      BuildSplinePath(PathLocations, before, &NextTrackPiece->PathLocations, GeneratedPath);
    }
    if (Alternate_PathLocations.size() >= 2) {
      const std::vector<engine::Transform*>* before =
          PreviousTrackPiece ? &PreviousTrackPiece->Alternate_PathLocations : nullptr;
      BuildSplinePath(Alternate_PathLocations, before, &NextTrackPiece->Alternate_PathLocations,
                      Alternate_GeneratedPath);
    }
  }
  GeneratedPathLength = PolylineLength(GeneratedPath);
  if (!Alternate_GeneratedPath.empty()) Alternate_GeneratedPathLength = PolylineLength(Alternate_GeneratedPath);
  // From here on StartZ counts back by the measured length, as GetCharacterZ and GetPosition do,
  // while lastZ stays where AttachPiece put it.
  EstimateLength = GeneratedPathLength;
}

// ---------------------------------------------------------------------------
// Queries

void TrackPiece::SetCurrentSegment(int segment) {
  // The events are raised on every call with a matching index, not only on a change, so setting
  // the same segment twice raises them twice.
  currentSegment_ = segment;
  if (IsTurn()) {
    if (IsSquare() && segment == 1 && !onWillTurnNextSegment().Empty()) onWillTurnNextSegment().Raise(this, 1);
    if (segment == 2 && !onDoTurn().Empty()) onDoTurn().Raise(this, 2);
    // Segment i runs from point i to point i + 1, so count - 2 starts at the second-to-last point.
    // On a path of 4 points that is segment 2, and onDoTurn and onDoTurnEnd are both raised, in
    // that order.
    int count = static_cast<int>(PathInUse().size());
    if (segment == count - 2 && !onDoTurnEnd().Empty()) onDoTurnEnd().Raise(this, segment);
  }
  if (IsEnvironmentEndToStart() && segment == static_cast<int>(PathLocations.size()) - 2 && !onEnvSetChange().Empty())
    onEnvSetChange().Raise(this, segment);
}

float TrackPiece::GetCharacterZ(const Vec3& currentPosition) const {
  // Walks back from the piece's end to the start of the current segment, then adds the straight
  // distance from there. With points 10 apart, four of them, lastZ 130 and segment 1, the walk
  // gives 110; a runner 4 past that point is at 114.
  const std::vector<Vec3>& path = PathInUse();
  if (path.empty()) return StartZ();
  int seg = std::clamp(currentSegment_, 0, static_cast<int>(path.size()) - 1);
  float z = lastZ;
  for (int i = static_cast<int>(path.size()) - 1; i > 0 && i > seg; --i)
    z -= glm::length(path[static_cast<size_t>(i)] - path[static_cast<size_t>(i) - 1]);
  return z + glm::length(currentPosition - path[static_cast<size_t>(seg)]);
}

Vec4 TrackPiece::GetPosition(float x, float z, engine::Transform* trans, bool alternate) const {
  // Takes the path from the argument, not from UseAlternaterGeneratedPath. With fewer than two
  // points it answers the piece's own position and segment 0, ignoring x and z.
  const std::vector<Vec3>& path = alternate ? Alternate_GeneratedPath : GeneratedPath;
  if (path.size() < 2) {
    Vec3 p = transform()->position();
    return Vec4(p, 0.0f);
  }
  int segments = static_cast<int>(path.size()) - 1;
  float start = lastZ;
  int seg = -1;
  // Searches from the end, since lastZ is the known distance. For four points 10 apart and lastZ
  // 130, z = 114 passes over the start at 120 and stops at 110, segment 1. A z exactly on a joint
  // belongs to the earlier segment.
  for (int i = segments - 1; i >= 0; --i) {
    start -= glm::length(path[static_cast<size_t>(i) + 1] - path[static_cast<size_t>(i)]);
    if (start < z) {
      seg = i;
      break;
    }
  }
  if (seg < 0) seg = 0;  // start now holds the start of segment 0
  Vec3 a = path[static_cast<size_t>(seg)];
  Vec3 dir = engine::Normalize(path[static_cast<size_t>(seg) + 1] - a);
  Vec3 right;
  if (trans) {
    // A side effect for the caller: the given transform is turned to face along the path. Two
    // coinciding points give no direction, so its rotation is then kept.
    if (glm::length(dir) > 0.0f) trans->SetRotation(engine::LookRotation(dir, engine::kUp));
    right = trans->right();
  } else {
    right = engine::Normalize(glm::cross(engine::kUp, dir));
  }
  // Not limited to the segment: a z before the piece extends segment 0 backwards, and one beyond
  // lastZ extends the last segment forwards.
  Vec3 p = a + dir * (z - start) + right * x;
  return Vec4(p, static_cast<float>(seg));
}

float TrackPiece::GetLastCheckPoint_Z(float characterZ) const {
  if (CheckPoints.empty()) {
    // Nothing authored to go back to: the start of the piece is clear by construction.
    engine::Log::Warning("Track piece '" + gameObject()->name() + "' has no checkpoints; using its start.");
    return StartZ();
  }
  // Distance from the start of the piece, the scale checkpoints use. With lastZ 140,
  // EstimateLength 40 and checkpoints at 5, 20 and 35, a runner at 125 is at 25 locally, picks 20
  // and gets 120 back.
  float local = characterZ - lastZ + EstimateLength;
  size_t pick = 0;
  // Stopping at 1 keeps the unsigned index from wrapping. Index 0 is the default, so a runner who
  // has not reached the first checkpoint still gets it, although it lies ahead.
  for (size_t i = CheckPoints.size() - 1; i >= 1; --i) {
    if (CheckPoints[i].Z <= local) {
      pick = i;
      break;
    }
  }
  return CheckPoints[pick].Z + lastZ - EstimateLength;
}

CheckPointValue TrackPiece::GetNextCheckPoint_Type(const std::string& type, float characterZ) const {
  float local = characterZ - lastZ + EstimateLength;
  if (CheckPoints.empty()) {
    // The middle lane where the runner already is.
    engine::Log::Warning("Track piece '" + gameObject()->name() + "' has no checkpoints; using the middle lane.");
    if (type == "TrackNumber") return 1;
    // The inner max keeps the upper bound from falling below the lower one, for which std::clamp
    // is undefined.
    if (type == "Z") return std::clamp(local, 0.0f, std::max(EstimateLength, 0.0f));
    return std::monostate{};
  }
  // The last checkpoint is the answer when the runner is past them all.
  const TrackCheckPoint* pick = &CheckPoints.back();
  for (const TrackCheckPoint& c : CheckPoints) {
    if (c.Z >= local) {
      pick = &c;
      break;
    }
  }
  if (type == "TrackNumber") return pick->TrackNumber;
  // Measured from the start of the piece, unlike the run distance that GetLastCheckPoint_Z
  // returns. An unknown type name yields the empty alternative.
  if (type == "Z") return pick->Z;
  return std::monostate{};
}

// ---------------------------------------------------------------------------
// Revive support and decorations

void TrackPiece::HideObstacle(engine::Transform* t, float maxZ) {
  engine::GameObject* go = t->gameObject();
  Vec3 ref = t->position();
  // With a collider, the point nearest the piece's origin is measured instead of the pivot, so a
  // long obstacle counts from its near side.
  if (engine::Collider* c = go->GetComponent<engine::Collider>()) ref = c->bounds().ClosestPoint(transform()->position());
  Vec3 local = transform()->InverseTransformPoint(ref);
  // An object without the flag is not moved itself; only its children are examined. A flagged one
  // is moved as a whole and takes its children along, so the search does not go below it.
  if (!go->GetComponent<FlagObject>()) {
    std::vector<engine::Transform*> kids = t->children();
    for (engine::Transform* k : kids) HideObstacle(k, maxZ);
    return;
  }
  // With the piece starting at 100 and maxZ at 120, an obstacle at local z 15 is hidden, as 115 is
  // below the limit, and one at 25 stays.
  if (StartZ() + local.z < maxZ && go->layer() != kNoReviveHideLayer) {
    hiddenObstacles.emplace(t, t->localPosition());  // a second hiding keeps the first record
    Vec3 lp = t->localPosition();
    t->SetLocalPosition(Vec3(lp.x, -2000.0f, lp.z));
  }
}

void TrackPiece::DeactivateObstacles(float maxZ) {
  std::vector<engine::Transform*> kids = transform()->children();
  for (engine::Transform* k : kids) HideObstacle(k, maxZ);
}

void TrackPiece::RestoreHiddenObstacles() {
  // The records are local positions, so they remain right even if the piece has moved since the
  // hiding.
  for (auto& [t, pos] : hiddenObstacles)
    if (t && !t->gameObject()->destroyed()) t->SetLocalPosition(pos);
  hiddenObstacles.clear();
}

void TrackPiece::ShowInvincibleRecursiveVisibility(bool enable, bool force) {
  // force shows the objects whatever enable says. The walk then follows both exits forwards and
  // ends at a piece that lacks either list.
  bool show = enable || force;
  if (!InvincibleObjects) return;
  for (engine::Transform* t : *InvincibleObjects)
    if (t) t->gameObject()->SetActive(show);
  if (!InvincibleEffects) return;
  for (engine::Transform* t : *InvincibleEffects)
    if (t) t->gameObject()->SetActive(show);
  track().showInvincibleRecursiveVisibility = show;
  if (NextTrackPiece) NextTrackPiece->ShowInvincibleRecursiveVisibility(enable, force);
  if (Alternate_NextTrackPiece) Alternate_NextTrackPiece->ShowInvincibleRecursiveVisibility(enable, force);
}

void TrackPiece::LateUpdate() {
  // Costs nothing more once every renderer has turned opaque. The swap goes one way; Deactivate
  // brings the fading materials back.
  if (handelRenders.empty()) return;
  Track& t = track();
  if (!t.IsPieceInActivePieces(this)) return;
  engine::Camera* camera = t.MainCamera();
  if (!camera) return;
  Vec3 cam = camera->transform()->position();
  float ahead = t.aheadAlpha;
  size_t keep = 0;
  for (size_t i = 0; i < handelRenders.size(); ++i) {
    TrackRenderer& r = opaqueRendersDic[handelRenders[i]];
    Vec3 d = transform()->TransformPoint(r.bounds.center) - cam;
    // Only the horizontal distance counts, so the camera's height does not delay the swap.
    d.y = 0.0f;
    float L = r.bounds.Size().z;
    // A longer renderer has to come closer: with aheadAlpha 60 and a length of 20 it swaps at 40
    // or less. One at least as long as aheadAlpha keeps waiting.
    if (L < ahead && glm::length(d) <= ahead - L) {
      r.UpdateMaterials(true, t);
    } else {
      // Closes the gaps in place. keep does not overtake i, so no entry is overwritten before it
      // has been read.
      handelRenders[keep++] = handelRenders[i];
    }
  }
  handelRenders.resize(keep);
}
