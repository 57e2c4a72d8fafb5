// Owns every scene object and runs the per-frame passes over the live
// components. Components that are added, enabled or removed during a pass
// take effect safely: a removed one is skipped, a new one joins next frame.
#pragma once

#include "engine/ComponentIndex.h"
#include "engine/GameObject.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

class Scene {
 public:
  explicit Scene(Engine& engine);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return engine_; }

  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  // Deferred to the end of the frame; the object is deactivated at once.
  void Destroy(GameObject* go);
  void Destroy(Component* component);
  void DestroyImmediate(GameObject* go);
  void DestroyAll();

  // Active object by name.
  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  // Indexed by type: cost grows with the number of component types, not objects.
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) {
    return index_.FindFirst<T>([includeInactive](T* t) {
      const Component* c = t;
      const GameObject* go = c->gameObject_;
      return !c->destroyed_ && go && !go->destroyed_ && (includeInactive || go->activeInHierarchy_);
    });
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& go : objects_) {
      if (go->destroyed_ || (!includeInactive && !go->activeInHierarchy_)) continue;
      go->GetComponents(out);
    }
    return out;
  }
  size_t ObjectCount() const { return objects_.size(); }
  size_t LiveComponentCount() const;  // components in the per-frame passes

  // Frame passes, called by the Engine in this order.
  void StartPending();
  // Leaves out of the Start queue what cannot start now (switched off, or on
  // an inactive object); each is queued again when switched on. A scene
  // built with most of its objects parked calls it once built, so its first
  // frame does not walk them all.
  void PruneStartQueue();
  void Update();
  void LateUpdate();
  void FlushDestroyed();

  // From components.
  void Live(Component* c);
  void Unlive(Component* c);
  void QueueStart(Component* c);
  ComponentIndex& componentIndex() { return index_; }

 private:
  void DestroyNow(GameObject* go);
  void CompactLive();

  Engine& engine_;
  // Declared before the objects: their components leave it as they die.
  ComponentIndex index_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> live_;
  std::vector<Component*> pendingStart_;
  std::vector<GameObject*> pendingDestroy_;
  std::vector<Component*> pendingComponentDestroy_;
  int passDepth_ = 0;
  bool liveHoles_ = false;
};

}  // namespace engine
