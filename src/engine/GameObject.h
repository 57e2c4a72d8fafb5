// A scene object: name, tag, layer, active flag, a transform and components.
#pragma once

#include "engine/Component.h"
#include "engine/ComponentIndex.h"
#include "engine/Transform.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

// Holds an object's components and finds them by type on the object, its descendants or its
// ancestors. AddComponent goes through Attach, which ties the component to the object, indexes it
// and, when the object is active, delivers Awake and OnEnable. SetActive and a change of parent
// both lead to UpdateActiveInHierarchy, which recomputes the effective flag and passes a change to
// the components first, then to the children.
class Scene;

class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform* transform() { return &transform_; }
  const Transform* transform() const { return &transform_; }
  Scene& scene() const { return scene_; }
  Engine& engine() const;
  bool destroyed() const { return destroyed_; }

  // The object owns the component and the caller gets a plain pointer. Attach sets gameObject_
  // only after T's constructor has run, so work that needs the object belongs in Awake. On an
  // active object Awake has already run when this returns, and so has OnEnable if the component is
  // enabled.
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }

  // Returns the first match in list order. Destroyed components can still sit in the list, so they
  // are skipped here.
  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (T* t = index_.As<T>(c.get())) return t;
    return nullptr;
  }
  // Appends to out without clearing it, which lets the search through the children collect into
  // one vector.
  template <typename T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (T* t = index_.As<T>(c.get())) out.push_back(t);
  }
  // This object first, then its descendants depth first.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    // Ends the search for the whole subtree: nothing below an inactive object can be active in the
    // hierarchy.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform_.children())
      if (T* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (Transform* c : transform_.children()) c->gameObject()->GetComponentsInChildren(out, includeInactive);
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  // This object first, then its ancestors.
  template <typename T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
      const GameObject* go = t->gameObject();
      // Skips this object but keeps climbing, since an ancestor may be active above a child that
      // is switched off.
      if (!includeInactive && !go->activeInHierarchy_) continue;
      if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Hooks from Transform.
  void OnParentChanged();
  void OnTransformMoved();
  // Colliders on this object register so moves reach the physics layer.
  void AddMoveListener(Collider* c);
  void RemoveMoveListener(Collider* c);

 private:
  friend class Scene;
  friend class Component;
  void Attach(std::unique_ptr<Component> component);
  void UpdateActiveInHierarchy();
  void DeliverActivation(Component* c);

  Scene& scene_;
  ComponentIndex& index_;  // the scene's, for the look-ups by type
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  // What SetActive last asked for; a parent going inactive does not change it.
  bool activeSelf_ = true;
  // The parent's effective flag and activeSelf_ and not destroyed_. With activeSelf_ true under an
  // inactive parent this is false, and it turns true again when the parent does.
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  int sceneIndex_ = -1;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  // Not owned. OnTransformMoved calls through these pointers, so a collider must be taken out
  // before it is freed.
  std::vector<Collider*> moveListeners_;
};

// Defined down here because it needs the complete GameObject. Gives null while the component is
// not attached.
template <typename T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace engine
