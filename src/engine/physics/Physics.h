// The collision world: registered colliders in a sparse 3D grid, trigger
// contacts between moving colliders and everything else (enter and exit
// delivered to the components of both objects), ray casts with layer masks.
#pragma once

#include "engine/Math.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class Collider;
class Engine;
class Transform;

enum class QueryTriggers { Collide, Ignore };

// One cell of the broad phase: its colliders, each with the number of this
// cell in that collider's own list of cells.
struct GridCell {
  struct Item {
    Collider* collider;
    uint32_t slot;
  };
  std::vector<Item> items;
};

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
  Transform* transform() const;
};

class Physics {
 public:
  static constexpr float kCellSize = 16.0f;
  static constexpr int kAllLayers = ~0;

  explicit Physics(Engine& engine);
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // From colliders.
  void Register(Collider* c);
  void Unregister(Collider* c);  // raises the exits of its contacts at once
  void MarkMoved(Collider* c);

  // Once per frame: computes trigger contacts and raises enter and exit.
  void Step();

  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
               int layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
  // Every enabled collider whose bounds meet the box (solid only unless triggers are asked for).
  void QueryBounds(const Bounds& box, std::vector<Collider*>& out, QueryTriggers triggers, int layerMask = kAllLayers);
  bool CheckCapsule(const Vec3& a, const Vec3& b, float radius, int layerMask = kAllLayers,
                    QueryTriggers triggers = QueryTriggers::Ignore);

  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;
  bool LayersCollide(int a, int b) const { return !GetIgnoreLayerCollision(a, b); }

  size_t ColliderCount() const { return all_.size(); }
  size_t ContactCount() const { return contacts_.size(); }
  bool InContact(const Collider* a, const Collider* b) const;

  // Exact overlap of two colliders' shapes.
  static bool Overlap(const Collider* a, const Collider* b);

 private:
  using Cell = GridCell;
  using Key = uint64_t;
  static Key CellKey(int x, int y, int z);
  static int CellCoord(float v);

  void FlushMoved();
  void DropEmptiedCells();
  static constexpr size_t kCellsDroppedPerStep = 64;
  void Insert(Collider* c);
  void Remove(Collider* c);
  void RaiseEnter(Collider* a, Collider* b);
  void RaiseExit(Collider* a, Collider* b);
  template <typename Fn>
  void ForEachCandidate(const Bounds& box, Fn&& fn);

  Engine& engine_;
  std::vector<Collider*> all_;
  std::vector<Collider*> moving_;
  std::vector<Collider*> huge_;
  std::vector<Collider*> moved_;
  std::unordered_map<Key, Cell> grid_;
  std::vector<Key> emptied_;  // cells that became empty, freed a few a step
  // Trigger contacts, each pair ordered by collider id.
  std::vector<std::pair<Collider*, Collider*>> contacts_;
  std::vector<std::pair<Collider*, Collider*>> scratch_;
  uint32_t ignoreMatrix_[32] = {};
  uint32_t stamp_ = 1;
  uint32_t nextId_ = 1;
};

}  // namespace engine
