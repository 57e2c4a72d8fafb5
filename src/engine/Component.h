// Base of everything that lives on a scene object. The scene calls the
// lifecycle hooks; only components that are enabled on an active object are
// updated each frame, and only if they asked for the pass (SetTicks).
#pragma once

#include "engine/Event.h"
#include "engine/Scheduler.h"

#include <functional>
#include <string>

namespace engine {

class Collider;
class Engine;
class GameObject;
class Transform;
struct ControllerColliderHit;

class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Lifecycle, in the order the scene calls them.
  virtual void Awake() {}       // once, when the object is first active
  virtual void OnEnable() {}    // each time it becomes enabled on an active object
  virtual void Start() {}       // once, before its first Update
  virtual void Update() {}      // every frame while active (if it ticks)
  virtual void LateUpdate() {}  // after every Update and routine of the frame
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Contacts from the collision layer (delivered to components on both objects).
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnControllerColliderHit(const ControllerColliderHit& /*hit*/) {}

  // Routines owned by this component; they stop when its object is deactivated or destroyed.
  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();
  // Delayed calls by name, on game time.
  void Invoke(const std::string& name, float delay, std::function<void()> fn);
  void CancelInvoke(const std::string& name);
  void CancelInvoke();
  bool IsInvoking(const std::string& name) const;

  template <typename T>
  T* GetComponent() const;

  bool ticksUpdate() const { return ticksUpdate_; }
  bool ticksLateUpdate() const { return ticksLateUpdate_; }

 protected:
  // Which per-frame passes this component takes part in; set in the constructor.
  void SetTicks(bool update, bool lateUpdate) {
    ticksUpdate_ = update;
    ticksLateUpdate_ = lateUpdate;
  }
  // Subscriptions that end with the component.
  SubscriptionSet listeners;

 private:
  friend class GameObject;
  friend class Scene;
  friend class ComponentIndex;

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;  // in the scene's Start queue (saves searching it)
  bool enableDelivered_ = false;  // OnEnable was called and OnDisable not yet
  bool destroyed_ = false;
  // Set once it starts a routine: switching an object off stops its
  // components' routines, and asking the scheduler for each component of a
  // whole track piece that never started one cost a look-up apiece.
  bool startedRoutine_ = false;
  bool ticksUpdate_ = true;
  bool ticksLateUpdate_ = true;
  int liveIndex_ = -1;  // slot in the scene's live list
  int indexBucket_ = -1;  // the scene's type index: bucket and slot
  int indexSlot_ = -1;
};

}  // namespace engine
