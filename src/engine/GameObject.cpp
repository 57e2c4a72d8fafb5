#include "engine/GameObject.h"

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/physics/Collider.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const { return scene_.engine(); }

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject_ = this;
  scene_.componentIndex().Add(c);
  components_.push_back(std::move(component));
  if (activeInHierarchy_) DeliverActivation(c);
}

void GameObject::DeliverActivation(Component* c) {
  if (destroyed_ || c->destroyed_ || !activeInHierarchy_) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    if (!activeInHierarchy_ || c->destroyed_) return;  // Awake may deactivate us
  }
  if (c->enabled_ && !c->enableDelivered_) {
    c->enableDelivered_ = true;
    scene_.Live(c);
    if (!c->started_) scene_.QueueStart(c);
    c->OnEnable();
  }
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  UpdateActiveInHierarchy();
}

void GameObject::OnParentChanged() { UpdateActiveInHierarchy(); }

void GameObject::UpdateActiveInHierarchy() {
  Transform* parent = transform_.parent();
  bool parentActive = parent ? parent->gameObject()->activeInHierarchy_ : true;
  bool now = parentActive && activeSelf_ && !destroyed_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Copies: hooks may add components or children while we walk.
  std::vector<Component*> comps;
  comps.reserve(components_.size());
  for (auto& c : components_) comps.push_back(c.get());
  for (Component* c : comps) {
    if (now) {
      DeliverActivation(c);
    } else {
      if (c->enableDelivered_) {
        c->enableDelivered_ = false;
        scene_.Unlive(c);
        c->OnDisable();
      }
      engine().scheduler().StopAll(c);
    }
    if (activeInHierarchy_ != now) return;  // a hook flipped us back; that call finished the job
  }
  std::vector<Transform*> kids = transform_.children();
  for (Transform* k : kids) k->gameObject()->UpdateActiveInHierarchy();
}

void GameObject::OnTransformMoved() {
  for (Collider* c : moveListeners_) c->MarkMoved();
}

void GameObject::AddMoveListener(Collider* c) { moveListeners_.push_back(c); }

void GameObject::RemoveMoveListener(Collider* c) { std::erase(moveListeners_, c); }

}  // namespace engine
