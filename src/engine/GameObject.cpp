#include "engine/GameObject.h"

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/physics/Collider.h"

namespace engine {
namespace {

// A copy of a short list of pointers that stays on the stack: switching a
// laid track piece off visits thousands of objects, and a heap copy for each
// added up. Owning pointers are copied as plain ones.
template <typename T>
class StackCopy {
 public:
  template <typename List>
  explicit StackCopy(const List& from) : size_(from.size()) {
    data_ = inline_;
    if (size_ > kInline) {
      heap_.resize(size_);
      data_ = heap_.data();
    }
    size_t i = 0;
    for (const auto& p : from) data_[i++] = &*p;
  }
  T* const* begin() const { return data_; }
  T* const* end() const { return data_ + size_; }

 private:
  static constexpr size_t kInline = 16;
  size_t size_;
  T* inline_[kInline];
  std::vector<T*> heap_;
  T** data_;
};

}  // namespace

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(scene), index_(scene.componentIndex()), name_(std::move(name)), transform_(this) {}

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
  StackCopy<Component> comps(components_);
  for (Component* c : comps) {
    if (now) {
      DeliverActivation(c);
    } else {
      if (c->enableDelivered_) {
        c->enableDelivered_ = false;
        scene_.Unlive(c);
        c->OnDisable();
      }
      if (c->startedRoutine_) engine().scheduler().StopAll(c);
    }
    if (activeInHierarchy_ != now) return;  // a hook flipped us back; that call finished the job
  }
  StackCopy<Transform> kids(transform_.children());
  for (Transform* k : kids) k->gameObject()->UpdateActiveInHierarchy();
}

void GameObject::OnTransformMoved() {
  for (Collider* c : moveListeners_) c->MarkMoved();
}

void GameObject::AddMoveListener(Collider* c) { moveListeners_.push_back(c); }

void GameObject::RemoveMoveListener(Collider* c) { std::erase(moveListeners_, c); }

}  // namespace engine
