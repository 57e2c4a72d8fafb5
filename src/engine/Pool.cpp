/*
 * Hands out objects and takes them back for reuse, keeping a free stack, a list of all objects and
 * a map that says which are parked. Spawn, Despawn and Prewarm must change the stack and the map
 * together, or an object could be handed out twice.
 */
#include "engine/Pool.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"

#include <algorithm>

namespace engine {

Pool::Pool(Scene& scene, std::string name, Factory factory)
    : scene_(scene), name_(std::move(name)), factory_(std::move(factory)) {
  parkRoot_ = scene_.CreateObject("Pool:" + name_);
  parkRoot_->SetActive(false);
}

// The new object is recorded as in use; Prewarm parks it afterwards. A factory that returns null
// is replaced by a plain object.
GameObject* Pool::Make() {
  GameObject* go = factory_ ? factory_(scene_) : scene_.CreateObject(name_);
  if (!go) go = scene_.CreateObject(name_);
  all_.push_back(go);
  isFree_[go] = false;
  return go;
}

GameObject* Pool::Spawn() {
  GameObject* go;
  if (!free_.empty()) {
    go = free_.back();
    free_.pop_back();
    isFree_[go] = false;
  } else {
    go = Make();
  }
  go->transform()->SetParent(nullptr, false);
  go->SetActive(true);
  ++spawned_;
  highWater_ = std::max(highWater_, spawned_);
  return go;
}

bool Pool::Despawn(GameObject* go) {
  auto it = go ? isFree_.find(go) : isFree_.end();
  if (it == isFree_.end()) {
    Log::Warning("Pool '" + name_ + "' was handed an object it does not own.");
    return false;
  }
  // A second return must not push the object onto the free stack again or lower spawned_ twice.
  if (it->second) return false;  // already parked
  go->SetActive(false);
  go->transform()->SetParent(parkRoot_->transform(), false);
  free_.push_back(go);
  it->second = true;
  --spawned_;
  return true;
}

// The count is a total that includes objects in use: with 4 made, Prewarm(10) adds 6.
void Pool::Prewarm(int count) {
  while (static_cast<int>(all_.size()) < count) {
    GameObject* go = Make();
    go->SetActive(false);
    go->transform()->SetParent(parkRoot_->transform(), false);
    free_.push_back(go);
    isFree_[go] = true;
  }
}

bool Pool::Owns(const GameObject* go) const { return isFree_.count(go) != 0; }

Pool* PoolManager::CreatePool(const std::string& name, Pool::Factory factory) {
  auto& slot = pools_[name];
  // An existing pool is returned as it is, and the new factory is ignored.
  if (!slot) slot = std::make_unique<Pool>(scene_, name, std::move(factory));
  return slot.get();
}

Pool* PoolManager::GetPool(const std::string& name) const {
  auto it = pools_.find(name);
  if (it == pools_.end()) {
    Log::Error("No pool named '" + name + "'.");
    return nullptr;
  }
  return it->second.get();
}

}  // namespace engine
