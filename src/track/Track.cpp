/*
 * Runs the track under the runner: places the first piece, queues what must follow, lays pieces
 * over several frames and takes them away again. Restart clears the state, CreateTrackRoot sets
 * root_, and LayTrackPieces continues from that root, so they are needed in this order.
 * activeTrackPieces is the shared record of laid pieces: laying adds to it, cleanup and junction
 * turns erase from it. Laying is a coroutine started on the piece; it settles the random content
 * first, then activates objects and gathers checkpoints, and enables the piece last.
 */
#include "track/Track.h"

#include "common/SingleInstance.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "pickups/SpawnUpgradeManager.h"
#include "track/CheckPoint.h"
#include "track/Mirror.h"
#include "track/SelectorOffset.h"
#include "track/SpawnUpgrade.h"
#include "track/TrackDatas.h"
#include "track/TrackObject.h"
#include "track/TrackPiece.h"
#include "track/TrackPieceController.h"
#include "track/TrackSegment.h"

#include <algorithm>

using engine::Vec3;

namespace {
constexpr int kNoReviveHideLayer = 16;  // switched on before everything else
const std::string kFadeSuffix = "_fadeout";
constexpr long kCameraRetryFrames = 60;
}  // namespace

Track* Track::Instance() { return common::SingleInstance<Track>("Track"); }

void Track::EnsureSceneReferences() {
  engine::Scene& scene = gameObject()->scene();
  auto child = [&](const char* name, const Vec3& at) {
    // A child that already has the name is used where it stands; the given position applies only
    // to one created here.
    if (engine::Transform* t = transform()->Find(name)) return t;
    engine::GameObject* go = scene.CreateObject(name, transform());
    go->transform()->SetLocalPositionAndRotation(at, engine::kIdentity);
    return go->transform();
  };
  if (!origin) origin = child("origin", engine::kZero);
  if (!trackLeft) trackLeft = child("trackLeft", Vec3(-20.0f, 0.0f, 0.0f));
  if (!trackRight) trackRight = child("trackRight", Vec3(20.0f, 0.0f, 0.0f));
  if (!piecesParent_) piecesParent_ = child("TrackPieces", engine::kZero);
}

void Track::Awake() {
  // Must come first, since the spacing below is measured between trackLeft and trackRight.
  EnsureSceneReferences();
  // Tracks at -20 and 20 with three lanes give 40 / 2 = 20. The max keeps a single lane from
  // dividing by zero.
  trackSpacing = engine::Length(trackRight->position() - trackLeft->position()) /
                 static_cast<float>(std::max(numberOfTracks - 1, 1));
  trackPieces = &TrackPieceController::Instance();
  tutorial = !TrackDatas::TutorialCompleted();
  trackPieces->limitTurns = limitTurns;
  activeTrackPieces.reserve(32);
  trackPiecesForDeactivation.reserve(32);
}

// ---------------------------------------------------------------------------
// The run controller

void Track::Restart() {
  TrackDatas::Restart();
  // Only the pieces the last run used are looked at, in the pool's order;
  // moving a piece dirties every transform under it, so one already parked
  // there is left alone.
  for (TrackPiece* p : trackPieces->TakeOffSpot())
    if (!p->OnParkingSpot()) p->Park(TrackPiece::kParkHeight);
  origin->SetPositionAndRotation(engine::kZero, engine::kIdentity);
  trackPieces->Initialize(0.0f);
  for (TrackPiece* p : activeTrackPieces) p->Restart();
  activeTrackPieces.clear();
  FlyOnFirstTrackPiece = nullptr;
  FlyOnCharacterZ = 0.0f;
  // Makes the next LayTrackPieces start with a fresh queue; with root_ cleared too, nothing is
  // laid until CreateTrackRoot has supplied a new root.
  firstTrackPiece = true;
  root_ = nullptr;
}

// Takes the lowest type value whose definition is an intro for this environment, then one of its
// variants at random. Without a variant it returns null and leaves root_ unset or as it was.
TrackPiece* Track::CreateTrackRoot(EnvType envType) {
  PieceType introType = PieceType::ZMaxx;
  for (int i = 0; i < kPieceTypeScanEnd; ++i) {
    const PieceTypeDefine* d = TrackDatas::FindDefineByType(PieceTypeAt(i));
    if (d && d->EnvType == envType && d->TrackCategory == TrackPieceTypeCategory::kTrackPieceCategoryIntro) {
      introType = PieceTypeAt(i);
      break;
    }
  }
  const auto& variants = trackPieces->Variants(introType);
  if (variants.empty()) {
    engine::Log::Error(std::string("There is no intro piece for ") + EnvTypeName(envType) + "; the track stays empty.");
    return nullptr;
  }
  TrackPiece* root = variants[static_cast<size_t>(engine().random().Range(0, static_cast<int>(variants.size())))];
  root->transform()->SetLocalPositionAndRotation(engine::kZero, engine::kIdentity);
  root->Activate();
  // The root starts at z 0, so its own length is both its far end and the distance already counted
  // since the last environment change, junction and turn.
  root->lastZ = root->zSize;
  root->DistanceSinceLastEnvironmentChange = root->zSize;
  root->DistanceSinceLastJunction = root->zSize;
  root->DistanceSinceLastTurn = root->zSize;
  SetEnvSetLimitData(envType);
  root->SetEnabled(true);
  root_ = root;
  // Called last, when the root is placed, enabled and stored in root_.
  if (runner.startOn) runner.startOn(root);
  return root;
}

void Track::LayTrackPieces() {
  if (firstTrackPiece) {
    firstTrackPiece = false;
    QueueList.clear();
    if (tutorial) {
      TrackPiece* tutorialPiece = trackPieces->TutorialTrackPiece();
      // The tutorial state is entered only if the piece has checkpoints, because GetLastCheckPoint
      // relies on this flag to look them up.
      if (tutorialPiece && !tutorialPiece->CheckPoints.empty()) isRunningOnTutorialTrack_ = true;
      QueueList.push_back(PieceType::Tutorial);
      // Its turn lesson points at the corner that follows it.
      QueueList.push_back(tutorialTurn);
    }
  }
  if (!root_) return;
  // The root may already be listed from an earlier call; a second entry would have it processed
  // twice by the loops over active pieces.
  if (!IsPieceInActivePieces(root_)) activeTrackPieces.push_back(root_);
  if (trackSegment) trackSegment->Popularize(QueueList);
  root_->AttachRandomPiece(false, QueueList, 0);
}

void Track::DeactivateTrackPieces() {
  // The laying and randomizer routines belong to the pieces; deactivating a
  // piece ends them.
  std::vector<TrackPiece*> pieces = activeTrackPieces;
  // The loop runs over a copy, so it holds even if Deactivate changes the active list.
  for (TrackPiece* p : pieces) p->Deactivate();
}

// ---------------------------------------------------------------------------
// The runner

void Track::DeactivatePiece(TrackPiece* piece) {
  std::erase(activeTrackPieces, piece);
  piece->Deactivate();
}

// Pieces are collected first because DeactivatePiece erases from the list being walked. With the
// runner at 1000 and a cleanUpDistance of 200, a piece ending at 750 goes and one ending at
// exactly 800 stays.
void Track::CleanupTrackPieces(float characterZ) {
  trackPiecesForDeactivation.clear();
  float limit = characterZ - cleanUpDistance;
  for (TrackPiece* p : activeTrackPieces)
    if (p->lastZ < limit) trackPiecesForDeactivation.push_back(p);
  for (TrackPiece* p : trackPiecesForDeactivation) DeactivatePiece(p);
  trackPiecesForDeactivation.clear();
}

// Searches forward from tp for the first junction and removes the chain behind one of its exits.
// alternate names the exit that is removed: true takes down the alternate one, false the main one.
void Track::CleanupWhenTurnOnJunction(TrackPiece* tp, bool alternate) {
  TrackPiece* junction = tp;
  while (junction && !junction->IsJunction()) junction = junction->NextTrackPiece;
  if (!junction) return;
  TrackPiece* piece = alternate ? junction->Alternate_NextTrackPiece : junction->NextTrackPiece;
  while (piece) {
    // Read before Deactivate, so the walk does not depend on the link surviving it.
    TrackPiece* next = piece->NextTrackPiece;
    std::erase(activeTrackPieces, piece);
    // A tutorial piece leaves the active list but is not deactivated here.
    if (!piece->isTutorial) piece->Deactivate();
    piece = next;
  }
}

// Swings the origin round the point z ahead of it, so that point keeps its distance through a
// turn. From origin (0,0,0) with z = 100, turning from +z to +x goes to (0,0,100) and then back to
// (-100,0,100); 100 along +x from there is the same corner. A zero forward leaves the rotation
// alone.
void Track::MoveCharacterOriginPoint(const Vec3& oldForward, const Vec3& forward, float z) {
  origin->SetPosition(origin->position() + oldForward * z);
  if (glm::length(forward) > 0.0f) origin->SetRotation(engine::LookRotation(forward, engine::kUp));
  origin->SetPosition(origin->position() - forward * z);
}

// Gives 0 outside the tutorial, and also once the tutorial piece is no longer active.
float Track::GetLastCheckPoint(float characterZ) const {
  if (!isRunningOnTutorialTrack_) return 0.0f;
  for (TrackPiece* p : activeTrackPieces)
    if (p->pieceType == PieceType::Tutorial) return p->GetLastCheckPoint_Z(characterZ);
  return 0.0f;
}

// ---------------------------------------------------------------------------
// Revive and jetpack

void Track::LayEmptyPieces(float characterZ, float removeDistance) {
  for (TrackPiece* p : activeTrackPieces) p->DeactivateObstacles(characterZ + removeDistance);
}

// Works in pairs of calls. The first stores the piece under the runner and characterZ; the second
// starts from the same piece and stored z, ignoring its own characterZ, and clears the piece so
// that a third call begins anew. This lets two calls with different values of alternate measure
// from one start.
float Track::LayJetpackPieces(float characterZ, float flyLength, bool alternate) {
  if (!FlyOnFirstTrackPiece) {
    FlyOnFirstTrackPiece = runner.onTrackPiece ? runner.onTrackPiece() : nullptr;
    if (!FlyOnFirstTrackPiece) FlyOnFirstTrackPiece = root_;
    FlyOnCharacterZ = characterZ;
    if (!FlyOnFirstTrackPiece) {
      engine::Log::Error("LayJetpackPieces: there is no track under the runner.");
      return 0.0f;
    }
    startPiece_ = FlyOnFirstTrackPiece;
  } else {
    startPiece_ = FlyOnFirstTrackPiece;
    FlyOnFirstTrackPiece = nullptr;
  }
  TrackPiece* piece = startPiece_;
  // Track still ahead on the start piece; the loop then adds the estimated length of each piece
  // already linked after it.
  float total = piece->lastZ - FlyOnCharacterZ;
  EnvType env = piece->define ? piece->define->EnvType : EnvType::Forest;
  for (;;) {
    TrackPiece* next = (piece->IsJunction() && alternate) ? piece->Alternate_NextTrackPiece : piece->NextTrackPiece;
    if (!next) break;
    piece = next;
    total += piece->EstimateLength;
    // The last piece with a definition decides the environment, since the flight pieces are to
    // follow the end of the chain.
    if (piece->define) env = piece->define->EnvType;
  }
  PieceType fly = PieceType::ZMaxx, land = PieceType::ZMaxx;
  for (int i = 0; i < kPieceTypeScanEnd; ++i) {
    const PieceTypeDefine* d = TrackDatas::FindDefineByType(PieceTypeAt(i));
    if (!d || d->EnvType != env) continue;
    // The first match in value order wins, for flight and landing alike.
    if (fly == PieceType::ZMaxx && d->TrackCategory == TrackPieceTypeCategory::kTrackPieceCategoryJetpack)
      fly = PieceTypeAt(i);
    if (land == PieceType::ZMaxx && d->TrackCategory == TrackPieceTypeCategory::kTrackPieceCategoryJetpackLanding)
      land = PieceTypeAt(i);
  }
  // Whatever was still queued is dropped. If 500 is already laid, flyLength is 1500 and
  // sizePerJetpact were 400, the total runs 900, 1300, 1700: three flight pieces, then the
  // landing. The result is 1700, which includes the overshoot but not the landing piece.
  QueueList.clear();
  while (total < flyLength) {
    QueueList.push_back(fly);
    total += static_cast<float>(sizePerJetpact);
  }
  QueueList.push_back(land);
  return total;
}

// ---------------------------------------------------------------------------
// Reference geometry

Vec3 Track::GetPosition(float x, float z) const {
  if (!runner.transform) return engine::kZero;
  return GetPosition(x, z, runner.transform);
}

// x counts from the left track, not from the middle: with trackLeft at x = -20 and an unturned
// trans, x = 20 is the centre lane.
Vec3 Track::GetPosition(float x, float z, const engine::Transform* trans) const {
  return trackLeft->position() + trans->forward() * z + trans->right() * x;
}

float Track::GetDistanceSinceCharacterOrigin(const Vec3& position) const {
  // Without a runner, the origin's own direction stands in.
  Vec3 forward = runner.transform ? runner.transform->forward() : origin->forward();
  return GetDistanceSinceCharacterOrigin(position, forward);
}

float Track::GetDistanceSinceCharacterOrigin(const Vec3& position, const Vec3& forward) const {
  // Projection on forward, so sideways offset does not count: with the origin at zero and forward
  // +z, (20,0,150) gives 150. Points behind the origin come out negative.
  return glm::dot(position - origin->position(), forward);
}

bool Track::IsPieceInActivePieces(const TrackPiece* piece) const {
  return std::find(activeTrackPieces.begin(), activeTrackPieces.end(), piece) != activeTrackPieces.end();
}

void Track::SetEnvSetLimitData(EnvType envType) {
  EnvData* e = TrackDatas::FindEnvData(envType);
  // An environment without data keeps the limits of the previous one.
  if (!e) return;
  MinDistanceBetweenJunctions = e->MinDistanceBetweenJunctions;
  MaxDistanceBetweenTurns = e->MaxDistanceBetweenTurns;
  MinDistanceBetweenTurns = e->MinDistanceBetweenTurns;
}

// ---------------------------------------------------------------------------
// Laying

void Track::LayTrackPiece(TrackPiece* piece) { StartLaying(piece); }

void Track::StartLaying(TrackPiece* piece) {
  if (!piece) return;
  piece->StartCoroutine(LayTrackPieceAsync(piece, false));
}

engine::Routine Track::LayTrackPieceAsync(TrackPiece* piece, bool /*alternate*/) {
  if (!IsPieceInActivePieces(piece)) activeTrackPieces.push_back(piece);
  if (piece->IsJetpackLanding()) {
    // Handlers run before the flight state is cleared; afterwards the next LayJetpackPieces counts
    // as a first call again.
    onJetpackLanding.Raise(piece);
    FlyOnFirstTrackPiece = nullptr;
    FlyOnCharacterZ = 0.0f;
  }
  piece->RestoreHiddenObstacles();
  // Waited for in full, because the steps below skip whatever is not active in the hierarchy and
  // that is settled only when this pass has ended.
  co_await PerformRecursiveRandomizer(piece->gameObject(), true);
  piece->ShowInvincibleRecursiveVisibility(showInvincibleRecursiveVisibility, false);

  // Piece-space z, so nested objects sort by where they stand on the piece.
  const engine::Mat4 toPiece = piece->transform()->worldToLocalMatrix();
  std::vector<std::pair<float, TrackObject*>> keyed;
  keyed.reserve(piece->objects.size());
  for (TrackObject* o : piece->objects) keyed.push_back({(toPiece * engine::Vec4(o->transform()->position(), 1.0f)).z, o});
  // Stable, so objects at equal z keep their listed order; the result is written back to the
  // piece's own list.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) piece->objects[i] = keyed[i].second;
  // Copy: an activation handler may not reorder the piece's list under us.
  std::vector<TrackObject*> order = piece->objects;
  for (TrackObject* o : order) {
    if (!o->gameObject()->activeInHierarchy()) continue;  // switched off by the randomizers: no frame spent
    o->Activate();
    co_await engine::NextFrame{};
  }
  // Without checkpoint groups the piece is ready now; otherwise it is enabled only after its
  // checkpoints are in place.
  if (piece->points.empty()) {
    piece->SetEnabled(true);
    co_return;
  }
  std::vector<TrackCheckPoint> list;
  // A copy, since the loop is suspended between groups and the piece's list could change in the
  // meantime.
  std::vector<CheckPoint*> groups = piece->points;
  for (CheckPoint* c : groups) {
    if (!c->gameObject()->activeInHierarchy()) continue;
    // A group adds one checkpoint or none.
    if (auto p = c->GetRandomCheckPoint()) list.push_back(*p);
    co_await engine::NextFrame{};
  }
  std::stable_sort(list.begin(), list.end(), [](const TrackCheckPoint& a, const TrackCheckPoint& b) { return a.Z < b.Z; });
  // Replaced in one step once complete and sorted, so no half-filled list is visible between
  // frames.
  piece->CheckPoints = std::move(list);
  piece->SetEnabled(true);
}

// Walks the tree breadth first and only collects what is to be shown, then switches it on over
// several frames and fills the power-up slots last. Alternatives that a randomizer rejects are not
// followed, so nothing below them is visited.
engine::Routine Track::PerformRecursiveRandomizer(engine::GameObject* parent, bool sortSpawnUpgrades) {
  struct Entry {
    engine::GameObject* go;
    float z;
  };
  const engine::Mat4 toParent = parent->transform()->worldToLocalMatrix();
  auto zOf = [&toParent](engine::GameObject* g) { return (toParent * engine::Vec4(g->transform()->position(), 1.0f)).z; };
  std::vector<engine::GameObject*> visit{parent};
  std::vector<Entry> toActivate;
  std::vector<Entry> slots;
  std::vector<engine::GameObject*> kept;
  std::vector<Entry> kids;
  // Indexed because visit grows inside the loop, which would invalidate iterators.
  for (size_t head = 0; head < visit.size(); ++head) {
    engine::GameObject* g = visit[head];
    if (sortSpawnUpgrades) {
      // Without the flag, a slot falls through to the Randomizer branch below and chooses when it
      // is reached, not in z order.
      if (g->GetComponent<SpawnUpgrade>()) {
        slots.push_back({g, zOf(g)});  // its subtree is the spawner's
        continue;
      }
    }
    if (SelectorOffset* s = g->GetComponent<SelectorOffset>()) s->ChooseRandomOffset();
    if (Mirror* m = g->GetComponent<Mirror>()) m->OnActivate();
    toActivate.push_back({g, zOf(g)});
    if (Randomizer* r = g->GetComponent<Randomizer>()) {
      kept.clear();
      // Called before anything is switched on, so the randomizer's rejects are already off when
      // the kept objects appear.
      r->PerformRandomizer(kept);
      visit.insert(visit.end(), kept.begin(), kept.end());
    } else {
      kids.clear();
      for (engine::Transform* c : g->transform()->children()) kids.push_back({c->gameObject(), zOf(c->gameObject())});
      std::stable_sort(kids.begin(), kids.end(), [](const Entry& a, const Entry& b) { return a.z < b.z; });
      for (const Entry& e : kids) visit.push_back(e.go);
    }
  }
  // Layer comes before distance: an object on layer 16 at z 50 precedes one on another layer at z
  // 10.
  std::stable_sort(toActivate.begin(), toActivate.end(), [](const Entry& a, const Entry& b) {
    bool a16 = a.go->layer() == kNoReviveHideLayer, b16 = b.go->layer() == kNoReviveHideLayer;
    if (a16 != b16) return a16;
    return a.z < b.z;
  });
  int switched = 0;
  for (const Entry& e : toActivate) {
    // Frames pass between entries, so an object may have been destroyed since it was collected.
    if (!e.go->destroyed()) e.go->SetActive(true);
    // Four objects a frame: ten entries are switched on as 4, 4 and 2.
    if (++switched % 4 == 0) co_await engine::NextFrame{};
  }
  if (!slots.empty()) {
    // Slots are decided from low to high z and share one chosen list, so the manager meets them in
    // the order they stand along the piece.
    std::stable_sort(slots.begin(), slots.end(), [](const Entry& a, const Entry& b) { return a.z < b.z; });
    std::vector<engine::GameObject*> chosen;
    for (const Entry& e : slots)
      if (SpawnUpgrade* su = e.go->GetComponent<SpawnUpgrade>()) SpawnUpgradeManager::Instance().PerformSelection(su, chosen);
    for (engine::GameObject* go : chosen)
      if (go && !go->destroyed()) go->SetActive(true);
  }
}

// ---------------------------------------------------------------------------
// Materials

engine::Camera* Track::MainCamera() {
  long frame = engine().time().frameCount();
  // One look-up a frame at most. While no camera is known, a failed look-up at frame 100 is not
  // repeated before frame 160.
  if (frame == cameraFrame_ || (!camera_ && frame < cameraFrame_ + kCameraRetryFrames)) return camera_;
  cameraFrame_ = frame;
  // The engine's cache of the scene's camera forgets a destroyed one; a scan
  // by tag is the fallback when that camera is not the main one. A scene
  // without a main camera is scanned again only now and then: a scan walks
  // every object, and the parked pieces make that tens of thousands.
  engine::Camera* c = engine().FindCached<engine::Camera>();
  if (!c || !c->enabled() || !c->gameObject()->CompareTag("MainCamera")) c = engine::Camera::main(engine());
  camera_ = c;
  return c;
}

void Track::SetMaterials(std::vector<engine::Material*> opaque, std::vector<engine::Material*> fading) {
  TrackMaterials = std::move(opaque);
  TrackFadeMaterials = std::move(fading);
  opaqueByName_.clear();
  fadeByName_.clear();
  // The remembered answers point into the old sets and include misses that the new sets may
  // resolve.
  for (auto& known : counterparts_) known.clear();
  for (engine::Material* m : TrackMaterials)
    if (m) opaqueByName_.emplace(m->name, m);
  for (engine::Material* m : TrackFadeMaterials)
    if (m) fadeByName_.emplace(m->name, m);
}

engine::Material* Track::Counterpart(const engine::Material& m, bool opaque) const {
  auto& known = counterparts_[opaque ? 0 : 1];
  // Misses are remembered as null too, so a material without a counterpart is searched for only
  // once per set. The key is its address, so renaming it later does not change the answer.
  if (auto it = known.find(&m); it != known.end()) return it->second;
  engine::Material* found = CounterpartByName(m, opaque);
  known.emplace(&m, found);
  return found;
}

// Tries the name with the suffix added, then with it removed: "rock" finds "rock_fadeout" in the
// fading set, and "rock_fadeout" finds "rock" in the opaque one.
engine::Material* Track::CounterpartByName(const engine::Material& m, bool opaque) const {
  const auto& set = opaque ? opaqueByName_ : fadeByName_;
  if (auto it = set.find(m.name + kFadeSuffix); it != set.end()) return it->second;
  // Strictly longer, so a name that is nothing but the suffix is not cut down to an empty one.
  if (m.name.size() > kFadeSuffix.size() &&
      m.name.compare(m.name.size() - kFadeSuffix.size(), kFadeSuffix.size(), kFadeSuffix) == 0) {
    if (auto it = set.find(m.name.substr(0, m.name.size() - kFadeSuffix.size())); it != set.end()) return it->second;
  }
  return nullptr;
}
