/*
 * Links a component to its object, the scene and the scheduler. Routines and delayed calls are
 * started in the scheduler with this component as owner, so they can be stopped together.
 * SetEnabled and the destructor keep the records held elsewhere in step with the component's
 * state.
 */
#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {

Component::~Component() {
  // The scheduler, the engine's cache and the type index may hold this address, so it is taken out
  // of each before the memory goes.
  if (gameObject_) {
    Engine& e = gameObject_->engine();
    e.scheduler().Forget(this);
    e.ForgetCached(this);
    gameObject_->scene().componentIndex().Remove(this);
  }
}

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

Engine& Component::engine() const { return gameObject_ ? gameObject_->engine() : Engine::Current(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!gameObject_) return;
  if (enabled) {
    gameObject_->DeliverActivation(this);
  } else if (enableDelivered_) {
    // Reached only after OnEnable was delivered, so the two hooks stay paired. The flag and the
    // live list are updated before OnDisable runs.
    enableDelivered_ = false;
    gameObject_->scene().Unlive(this);
    OnDisable();
  }
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroyed_;
}

RoutineId Component::StartCoroutine(Routine routine) {
  // Only the object has to be active; a disabled component can still start a routine.
  if (!gameObject_ || !gameObject_->activeInHierarchy()) {
    Log::Warning("Coroutine couldn't be started because the game object '" +
                 (gameObject_ ? gameObject_->name() : std::string("?")) + "' is inactive!");
    return 0;
  }
  startedRoutine_ = true;
  return engine().scheduler().Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) { engine().scheduler().Stop(id); }
void Component::StopAllCoroutines() { engine().scheduler().StopAll(this); }

void Component::Invoke(const std::string& name, float delay, std::function<void()> fn) {
  engine().scheduler().Invoke(this, name, delay, std::move(fn));
}

void Component::CancelInvoke(const std::string& name) { engine().scheduler().CancelInvoke(this, name); }
void Component::CancelInvoke() { engine().scheduler().CancelInvokes(this); }
bool Component::IsInvoking(const std::string& name) const { return engine().scheduler().IsInvoking(this, name); }

}  // namespace engine
