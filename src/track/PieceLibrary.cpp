/*
 * Turns piece blueprints into parked scene objects. File text goes through ParsePieceFile into one
 * FileRead slot per file, and Collect merges the slots in file order into a single list of
 * blueprints and problems. That reading happens either on the spot (ReadAll) or on worker threads
 * started by ReadAhead, whose slots wait in the engine's PieceReadAhead service until BuildAll
 * takes them. Build then makes an inactive root, lets BuildNode create the object tree below it,
 * and adds the path data and the TrackPiece last, because they refer to objects that must already
 * exist.
 */
#include "run/Tutorial.h"
#include "track/PieceLibrary.h"

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/WorkerThreads.h"
#include "engine/physics/Collider.h"
#include "pickups/TramcarPickup.h"
#include "track/CheckPoint.h"
#include "track/FlagObject.h"
#include "pickups/PowerupPickups.h"
#include "track/Mirror.h"
#include "track/MovingCoin.h"
#include "track/MovingTrain.h"
#include "track/ObjPlaceholder.h"
#include "track/PieceAuthoring.h"
#include "track/Randomizer.h"
#include "track/SelectorOffset.h"
#include "track/SpawnUpgrade.h"
#include "track/TrackObject.h"
#include "track/TrackPiece.h"
#include "track/TrackPieceData.h"

#include <algorithm>
#include <thread>

namespace {

// Looks at direct children only and returns the first match, so with duplicate names the earlier
// child wins; null when there is none.
engine::GameObject* ChildNamed(engine::GameObject* go, const std::string& name) {
  for (engine::Transform* t : go->transform()->children())
    if (t->gameObject()->name() == name) return t->gameObject();
  return nullptr;
}

// Needs the node's children to exist already, since several kinds resolve names through
// ChildNamed. A name without a matching child adds nothing to a Targets or children list.
void AddComponents(engine::GameObject* go, const NodeBlueprint& n) {
  for (const ComponentBlueprint& c : n.components) {
    switch (c.kind) {
      case PieceComponentKind::TrackObject: TrackObject::For(go); break;
      case PieceComponentKind::FlagObject: go->AddComponent<FlagObject>(); break;
      case PieceComponentKind::CheckPoint: go->AddComponent<CheckPoint>()->points = c.points; break;
      case PieceComponentKind::ObjPlaceholder: go->AddComponent<ObjPlaceholder>()->poolName = c.poolName; break;
      case PieceComponentKind::RandomizerOne: go->AddComponent<RandomizerOne>(); break;
      case PieceComponentKind::RandomizerTarget: {
        auto* r = go->AddComponent<RandomizerTarget>();
        for (const std::string& ref : c.refs)
          if (engine::GameObject* t = ChildNamed(go, ref)) r->Targets.push_back(t);
        break;
      }
      case PieceComponentKind::RandomizerHold: {
        auto* r = go->AddComponent<RandomizerHold>();
        for (const std::string& ref : c.refs)
          if (engine::GameObject* t = ChildNamed(go, ref)) r->children.push_back(t);
        break;
      }
      case PieceComponentKind::SpawnUpgrade: {
        auto* s = go->AddComponent<SpawnUpgrade>();
        // The slots are found by these fixed child names, so renaming a child in the blueprint
        // empties its slot. A piece may offer just some of them; the rest stay null.
        s->dailyLetter = ChildNamed(go, "dailyLetter");
        s->doubleScoreMultiplier = ChildNamed(go, "doubleScoreMultiplier");
        s->sprintPickup = ChildNamed(go, "sprintPickup");
        s->shield = ChildNamed(go, "shield");
        s->magnetBooster = ChildNamed(go, "magnetBooster");
        s->mysteryBox = ChildNamed(go, "mysteryBox");
        s->gem = ChildNamed(go, "gem");
        s->outTunnel = c.outTunnel;
        // Comes after the slots and outTunnel are assigned, so that it sees the finished set.
        s->EquipPickups();
        break;
      }
      case PieceComponentKind::SelectorOffset: {
        auto* s = go->AddComponent<SelectorOffset>();
        s->randomOffsets = {c.left, c.mid, c.right};
        break;
      }
      case PieceComponentKind::Mirror: go->AddComponent<Mirror>(); break;
      case PieceComponentKind::Pickup: AddPickup(go, c.pickup); break;
      case PieceComponentKind::MovingTrain: {
        TrackObject::For(go);
        go->AddComponent<engine::AudioSource>();  // the pass sound, made with the piece
        auto* t = go->AddComponent<MovingTrain>();
        // The cast is unchecked: the blueprint's numbering (0 vertical, 1 acrossLTR, 2 acrossRTL)
        // and the enum's values have to stay in step.
        t->direction = static_cast<MovingTrain::Direction>(c.direction);
        t->speed = c.speed;
        t->trainCount = c.trainCount;
        t->willStop = c.willStop;
        t->stopDistance = c.stopDistance;
        break;
      }
      case PieceComponentKind::MovingCoin: {
        TrackObject::For(go);
        go->AddComponent<MovingCoin>()->speed = c.speed;
        break;
      }
      case PieceComponentKind::ParticleSystem: {
        auto* p = go->AddComponent<engine::ParticleSystem>();
        p->loop = true;
        p->startColor = c.color;
        break;
      }
      case PieceComponentKind::Tutorial: {
        auto* t = go->AddComponent<Tutorial>();
        // Whether text shows is derived, not authored: an empty text key switches it off.
        t->displayText = !c.tutorial.text.empty();
        t->text = c.tutorial.text;
        t->displayMesh = c.tutorial.arrow;
        t->meshDir = c.tutorial.arrowRoll;
        t->time = c.tutorial.arrowSeconds;
        t->allowHelmet = c.tutorial.allowHelmet;
        t->endTutorial = c.tutorial.endTutorial;
        t->isSkill = c.tutorial.isSkill;
        t->tutorialSkillTime = c.tutorial.skillTime;
        break;
      }
      case PieceComponentKind::TramcarPickup: go->AddComponent<TramcarPickup>(); break;
    }
  }
}

// Builds one node depth first: object and transform, renderer, collider, children, then
// components. The transform is local to the parent, so a node's position is relative to the object
// above it.
engine::GameObject* BuildNode(engine::Engine& engine, const NodeBlueprint& n, engine::Transform* parent) {
  engine::GameObject* go = engine.scene().CreateObject(n.name, parent);
  go->transform()->SetLocalPositionAndRotation(n.position, engine::Euler(n.euler));
  if (n.scale != engine::Vec3(1.0f)) go->transform()->SetLocalScale(n.scale);
  go->SetTag(n.tag);
  go->SetLayer(n.layer);
  if (n.mesh) {
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->mesh = n.mesh->kind;
    r->meshSize = n.mesh->size;
    r->meshOffset = n.mesh->offset;
    r->color = n.mesh->color;
    r->repeatCount = n.mesh->repeatCount;
    r->repeatStep = n.mesh->repeatStep;
    // Without a material name the renderer keeps whatever material it started with.
    if (!n.mesh->material.empty()) r->SetSharedMaterial(engine.materials().Get(n.mesh->material));
  }
  if (n.collider) {
    const ColliderBlueprint& c = *n.collider;
    // Each case below sets this, and the shared centre and trigger calls after the switch
    // dereference it, so a new collider shape needs its own case here.
    engine::Collider* col = nullptr;
    switch (c.shape) {
      case engine::ColliderShape::Box: {
        auto* b = go->AddComponent<engine::BoxCollider>();
        b->SetSize(c.size);
        col = b;
        break;
      }
      case engine::ColliderShape::Sphere: {
        auto* s = go->AddComponent<engine::SphereCollider>();
        s->SetRadius(c.radius);
        col = s;
        break;
      }
      case engine::ColliderShape::Capsule: {
        auto* k = go->AddComponent<engine::CapsuleCollider>();
        k->SetRadius(c.radius);
        k->SetHeight(c.height);
        k->SetDirection(c.direction);
        col = k;
        break;
      }
    }
    col->SetCenter(c.center);
    col->SetTrigger(c.trigger);
  }
  // Children first: components that refer to children by name find them.
  for (const NodeBlueprint& child : n.children) BuildNode(engine, child, go->transform());
  AddComponents(go, n);
  // An inactive node is still built in full, children and components included, and only then
  // switched off.
  if (!n.active) go->SetActive(false);
  return go;
}

}  // namespace

namespace {

// One file's blueprints, or false when it cannot be read.
bool ReadFile(const engine::Resources& resources, const std::string& name, PieceFileResult& out) {
  auto text = resources.TryLoadText(name);
  if (!text) return false;
  ParsePieceFile(*text, name, out);
  // Parse problems do not make this false: they travel in out.problems, and the file still counts
  // as read.
  return true;
}

// One file's slot. The name is filled in first; read and result are written by whichever thread
// handles the file.
struct FileRead {
  std::string name;
  bool read = false;
  PieceFileResult result;
};

// In file order, as if read one after another.
void Collect(std::vector<FileRead>& reads, std::vector<PieceBlueprint>& blueprints,
             std::vector<std::string>& problems, int* files) {
  // Counts the files that could be read. With three files and the second unreadable, the count is
  // 2, the pieces are those of the first and third, and one problem names the second.
  int count = 0;
  for (FileRead& f : reads) {
    if (!f.read) {
      problems.push_back(f.name + ": cannot be read");
      continue;
    }
    ++count;
    // Blueprints are moved out, which leaves the slots spent; a caller that keeps the vector has
    // to clear it before using it again.
    for (PieceBlueprint& s : f.result.pieces) blueprints.push_back(std::move(s));
    for (std::string& p : f.result.problems) problems.push_back(std::move(p));
  }
  if (files) *files = count;
}

// The files being read ahead; a few threads share them, each file's result
// in its own slot, so the order does not depend on which thread was quicker.
struct PieceReadAhead {
  // Must not grow or shrink while readers run, because they write into its elements by index.
  std::vector<FileRead> reads;
  std::vector<std::thread> readers;
  void Join() {
    // Waits for the readers; clearing the list afterwards makes a second call harmless, such as
    // the destructor's after BuildAll has joined.
    for (std::thread& t : readers) t.join();
    readers.clear();
  }
  // Destroying a std::thread that is still joinable ends the program, and the readers write into
  // reads, so they have to finish before either member goes away.
  ~PieceReadAhead() { Join(); }
};

// Both the upper limit on threads and the stride by which they divide the files; the two must be
// the same number or files would be missed or read twice.
constexpr size_t kReaders = 4;

}  // namespace

void PieceLibrary::ReadAll(const engine::Resources& resources, std::vector<PieceBlueprint>& blueprints,
                           std::vector<std::string>& problems, int* files) {
  std::vector<FileRead> reads;
  for (const std::string& name : resources.List("Tracks")) {
    // The reference is good only until the next emplace_back, which may move the slots.
    FileRead& f = reads.emplace_back();
    f.name = name;
    f.read = ReadFile(resources, name, f.result);
  }
  Collect(reads, blueprints, problems, files);
}

void PieceLibrary::ReadAhead(engine::Engine& engine) {
  PieceReadAhead& ahead = engine.Service<PieceReadAhead>();
  // Slots already waiting for a BuildAll are kept, so a repeated call starts no second set of
  // readers.
  if (!ahead.reads.empty()) return;
  const engine::Resources& resources = engine.resources();
  // Every slot is made before the first thread starts, since adding one later could reallocate the
  // vector under a running reader.
  for (const std::string& name : resources.List("Tracks")) ahead.reads.emplace_back().name = name;
  // Reader t takes files t, t + 4, t + 8 and so on: with ten files, reader 1 reads 1, 5 and 9. No
  // two readers share a slot, so no lock is needed. The resources object is captured by copy,
  // while the slots are reached by reference in the service.
  auto share = [&ahead, resources](size_t t) {
    for (size_t i = t; i < ahead.reads.size(); i += kReaders)
      ahead.reads[i].read = ReadFile(resources, ahead.reads[i].name, ahead.reads[i].result);
  };
  // Fewer files than readers means fewer threads: two files start two. Only joinable threads are
  // kept, because join() throws on the others.
  for (size_t t = 0; t < std::min(kReaders, ahead.reads.size()); ++t)
    if (std::thread reader = engine::StartWorker([share, t] { share(t); }); reader.joinable())
      ahead.readers.push_back(std::move(reader));
}

TrackPiece* PieceLibrary::Build(engine::Engine& engine, const PieceBlueprint& blueprint, engine::Transform* parent) {
  engine::GameObject* root = engine.scene().CreateObject(blueprint.name, parent);
  // Built switched off: nothing wakes, registers with the collision world or
  // draws until the piece is first laid.
  root->SetActive(false);
  root->transform()->SetLocalPositionAndRotation(engine::kZero, engine::kIdentity);
  // Of the root blueprint just the children are used; its own transform, mesh and components are
  // not read here.
  for (const NodeBlueprint& child : blueprint.root.children) BuildNode(engine, child, root->transform());

  auto* data = root->AddComponent<TrackPieceData>();
  // Makes a holder object with one marker per path point and returns the markers' transforms in
  // path order. Four points become "start", "p1", "p2" and "end"; a single point is just "start".
  auto locations = [&](const char* holderName, const std::vector<PathPointBlueprint>& pts) {
    engine::GameObject* holder = engine.scene().CreateObject(holderName, root->transform());
    std::vector<engine::Transform*> out;
    for (size_t i = 0; i < pts.size(); ++i) {
      std::string name = i == 0 ? "start" : i + 1 == pts.size() ? "end" : "p" + std::to_string(i);
      engine::GameObject* loc = engine.scene().CreateObject(name, holder->transform());
      loc->transform()->SetLocalPositionAndRotation(pts[i].position, engine::Euler(0.0f, pts[i].yaw, 0.0f));
      out.push_back(loc->transform());
    }
    return out;
  };
  data->PathLocations = locations("PathLocations", blueprint.path);
  if (!blueprint.altPath.empty()) data->Alternate_PathLocations = locations("Alternate_PathLocations", blueprint.altPath);
  // Resolves names against the root's direct children, so it has to run after they are built;
  // unknown names are left out.
  auto named = [&](const std::vector<std::string>& names) {
    std::vector<engine::Transform*> out;
    for (const std::string& n : names)
      if (engine::GameObject* go = ChildNamed(root, n)) out.push_back(go->transform());
    return out;
  };
  data->InvincibleObjects = named(blueprint.invincibleObjects);
  data->InvincibleEffects = named(blueprint.invincibleEffects);
  data->CameraPositionOffsets = blueprint.cameraOffsets;
  data->CameraDirectionVectors = blueprint.cameraDirections;
  data->CalcEstimateLength();

  auto* piece = root->AddComponent<TrackPiece>();
  piece->pieceType = blueprint.type;
  piece->zSize = blueprint.zSize;
  piece->isNative = blueprint.isNative;
  piece->isSecondLaps = blueprint.isSecondLaps;
  piece->isTutorial = blueprint.isTutorial;
  piece->probability = blueprint.probability;
  piece->zMinimum = blueprint.zMinimum;
  piece->zMaximumActive = blueprint.zMaximumActive;
  piece->zMaximum = blueprint.zMaximum;
  piece->CheckPoints = blueprint.checkPoints;
  // Registers the piece with the chooser, so the type, probability and selection window are copied
  // in beforehand.
  piece->Create();
  piece->Park(TrackPiece::kParkHeight);
  return piece;
}

PieceLibrary::Result PieceLibrary::BuildAll(engine::Engine& engine, engine::Transform* parent) {
  Result result;
  std::vector<PieceBlueprint> blueprints;
  PieceReadAhead& ahead = engine.Service<PieceReadAhead>();
  // Filled slots mean ReadAhead ran for this engine. The join has to come before Collect, as
  // readers may still be writing.
  if (!ahead.reads.empty()) {
    ahead.Join();
    Collect(ahead.reads, blueprints, result.problems, &result.files);
    // Emptying the slots lets a later BuildAll read the files anew instead of collecting moved-out
    // blueprints.
    ahead.reads.clear();
  } else {
    ReadAll(engine.resources(), blueprints, result.problems, &result.files);
  }
  result.pieces.reserve(blueprints.size());
  for (const PieceBlueprint& blueprint : blueprints) result.pieces.push_back(Build(engine, blueprint, parent));
  return result;
}
