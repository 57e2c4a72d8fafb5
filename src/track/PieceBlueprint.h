// The intermediate form of a piece variant between its file and the scene:
// a tree of object descriptions with transforms, renderers, colliders and the
// track's components. The compact authoring form expands into it, explicit
// object lists parse into it, and the builder turns it into scene objects.
#pragma once

#include "engine/Math.h"
#include "engine/Renderer.h"
#include "engine/physics/Collider.h"
#include "pickups/PropType.h"
#include "track/CheckPoint.h"
#include "track/TrackTypes.h"

#include <optional>
#include <string>
#include <vector>

struct MeshBlueprint {
  engine::MeshKind kind = engine::MeshKind::Box;
  engine::Vec3 size{1.0f};
  engine::Vec3 offset{0.0f};
  engine::Color color;
  std::string material;  // opaque material name; the piece switches it to its "_fadeout" twin
  int repeatCount = 1;    // copies repeatStep apart along local z (a row of sleepers)
  float repeatStep = 0.0f;
};

struct ColliderBlueprint {
  engine::ColliderShape shape = engine::ColliderShape::Box;
  engine::Vec3 size{1.0f};
  engine::Vec3 center{0.0f};
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
  bool trigger = false;
};

enum class PieceComponentKind {
  TrackObject,
  FlagObject,
  CheckPoint,
  ObjPlaceholder,
  RandomizerOne,
  RandomizerTarget,
  RandomizerHold,
  SpawnUpgrade,
  SelectorOffset,
  Mirror,
  ParticleSystem,
  Pickup,
  MovingTrain,
  MovingCoin,
  Tutorial,
  TramcarPickup,
};

// A lesson of the tutorial piece (the run's Tutorial component).
struct TutorialBlueprint {
  std::string text;  // a text key; empty shows none
  bool arrow = false;
  float arrowRoll = 0.0f;
  float arrowSeconds = 1.0f;
  bool allowHelmet = false;
  bool endTutorial = false;
  bool isSkill = false;
  float skillTime = 0.0f;
};

struct ComponentBlueprint {
  PieceComponentKind kind = PieceComponentKind::TrackObject;
  std::vector<TrackCheckPoint> points;  // CheckPoint
  std::string poolName = "Coin";        // ObjPlaceholder
  std::vector<std::string> refs;        // RandomizerTarget targets, RandomizerHold children: names of direct children
  bool left = true, mid = true, right = true;  // SelectorOffset
  bool outTunnel = true;                // SpawnUpgrade
  engine::Color color;                  // ParticleSystem
  PropType pickup = PropType::_notset;  // Pickup: its kind
  int direction = 0;                    // MovingTrain: vertical 0, acrossLTR 1, acrossRTL 2
  float speed = 1.0f;                   // MovingTrain, MovingCoin: a multiple of the runner's speed
  float trainCount = 3.0f;              // MovingTrain
  bool willStop = false;                // MovingTrain
  float stopDistance = 100.0f;          // MovingTrain
  TutorialBlueprint tutorial;                // Tutorial
};

struct NodeBlueprint {
  std::string name;
  engine::Vec3 position{0.0f};
  engine::Vec3 euler{0.0f};  // degrees
  engine::Vec3 scale{1.0f};
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  std::optional<MeshBlueprint> mesh;
  std::optional<ColliderBlueprint> collider;
  std::vector<ComponentBlueprint> components;
  std::vector<NodeBlueprint> children;

  NodeBlueprint& Add(NodeBlueprint child) {
    children.push_back(std::move(child));
    return children.back();
  }
  bool Has(PieceComponentKind kind) const {
    for (const ComponentBlueprint& c : components)
      if (c.kind == kind) return true;
    return false;
  }
};

struct PathPointBlueprint {
  engine::Vec3 position{0.0f};
  float yaw = 0.0f;  // degrees; the exit point's yaw turns the next piece
};

struct PieceBlueprint {
  std::string name;
  std::string file;
  PieceType type = PieceType::ZMaxx;
  float zSize = 40.0f;
  bool isNative = true;
  bool isSecondLaps = false;
  bool isTutorial = false;
  int probability = 1;
  float zMinimum = 0.0f;
  bool zMaximumActive = false;
  float zMaximum = 0.0f;
  std::vector<PathPointBlueprint> path;
  std::vector<PathPointBlueprint> altPath;
  std::vector<engine::Vec3> cameraOffsets;
  std::vector<engine::Vec3> cameraDirections;
  std::vector<TrackCheckPoint> checkPoints;  // the authored list (before any laying)
  NodeBlueprint root;                             // the piece's content below its root object
  std::vector<std::string> invincibleObjects;  // names of direct children of root
  std::vector<std::string> invincibleEffects;
};
