// Named object pools. A pool makes objects with its factory and keeps the
// returned ones parked (inactive, under the pool's own object) for reuse, so
// nothing is created or destroyed during a run once the pool is warm.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;
class Scene;
class Transform;

class Pool {
 public:
  using Factory = std::function<GameObject*(Scene&)>;
  Pool(Scene& scene, std::string name, Factory factory);

  const std::string& name() const { return name_; }
  // An object from the pool, active, parented to nothing; made when none is free.
  GameObject* Spawn();
  // Back to the pool: deactivated and parked. Objects not of this pool are refused.
  bool Despawn(GameObject* go);
  void Prewarm(int count);
  bool Owns(const GameObject* go) const;
  int freeCount() const { return static_cast<int>(free_.size()); }
  int spawnedCount() const { return spawned_; }
  int totalCount() const { return static_cast<int>(all_.size()); }
  // The most objects out of the pool at once since it was made.
  int highWater() const { return highWater_; }

 private:
  GameObject* Make();
  Scene& scene_;
  std::string name_;
  Factory factory_;
  GameObject* parkRoot_ = nullptr;
  std::vector<GameObject*> free_;
  std::vector<GameObject*> all_;
  // Every object of the pool and whether it is parked: a removed track piece
  // returns its coins by the hundred, and a search of the lists each was quadratic.
  std::unordered_map<const GameObject*, bool> isFree_;
  int spawned_ = 0;
  int highWater_ = 0;
};

class PoolManager {
 public:
  explicit PoolManager(Scene& scene) : scene_(scene) {}
  Pool* CreatePool(const std::string& name, Pool::Factory factory);
  // Null (logged) for an unknown name.
  Pool* GetPool(const std::string& name) const;
  bool HasPool(const std::string& name) const { return pools_.count(name) != 0; }

 private:
  Scene& scene_;
  std::map<std::string, std::unique_ptr<Pool>> pools_;
};

}  // namespace engine
