#include "engine/Scene.h"

#include "engine/Engine.h"

#include <algorithm>

namespace engine {

Scene::Scene(Engine& engine) : engine_(engine) {}

Scene::~Scene() { DestroyAll(); }

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
  auto go = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = go.get();
  raw->sceneIndex_ = static_cast<int>(objects_.size());
  objects_.push_back(std::move(go));
  if (parent) raw->transform()->SetParent(parent, false);
  return raw;
}

void Scene::Destroy(GameObject* go) {
  if (!go || go->destroyed_) return;
  if (std::find(pendingDestroy_.begin(), pendingDestroy_.end(), go) != pendingDestroy_.end()) return;
  go->SetActive(false);
  pendingDestroy_.push_back(go);
}

void Scene::Destroy(Component* c) {
  if (!c || c->destroyed_) return;
  c->SetEnabled(false);
  if (std::find(pendingComponentDestroy_.begin(), pendingComponentDestroy_.end(), c) == pendingComponentDestroy_.end())
    pendingComponentDestroy_.push_back(c);
}

void Scene::DestroyImmediate(GameObject* go) {
  if (!go || go->destroyed_) return;
  std::erase(pendingDestroy_, go);
  DestroyNow(go);
}

void Scene::DestroyNow(GameObject* go) {
  // The children leave the list at once: taking them out one by one searched
  // and shifted a long list (a pool's) once per child.
  std::vector<Transform*> kids;
  kids.swap(go->transform()->children_);
  for (Transform* k : kids) {
    std::erase(pendingDestroy_, k->gameObject());
    DestroyNow(k->gameObject());
  }
  for (auto& c : go->components_) {
    if (c->enableDelivered_) {
      c->enableDelivered_ = false;
      Unlive(c.get());
      c->OnDisable();
    }
  }
  for (auto& c : go->components_) {
    if (c->awoken_ && !c->destroyed_) c->OnDestroy();
    c->destroyed_ = true;
    engine_.scheduler().Forget(c.get());
    // Only a queued component is in the queue: searching it for every
    // component made tearing down a big scene quadratic.
    if (c->startQueued_) {
      std::erase(pendingStart_, c.get());
      c->startQueued_ = false;
    }
    std::erase(pendingComponentDestroy_, c.get());
  }
  go->destroyed_ = true;
  go->activeInHierarchy_ = false;
  if (Transform* p = go->transform()->parent()) p->RemoveChild(go->transform());
  go->transform()->parent_ = nullptr;
  // Swap-remove keeps destruction O(1).
  int idx = go->sceneIndex_;
  if (idx >= 0 && idx < static_cast<int>(objects_.size()) && objects_[static_cast<size_t>(idx)].get() == go) {
    std::unique_ptr<GameObject> doomed = std::move(objects_[static_cast<size_t>(idx)]);
    if (static_cast<size_t>(idx) != objects_.size() - 1) {
      objects_[static_cast<size_t>(idx)] = std::move(objects_.back());
      objects_[static_cast<size_t>(idx)]->sceneIndex_ = idx;
    }
    objects_.pop_back();
    doomed.reset();
  }
}

void Scene::DestroyAll() {
  pendingDestroy_.clear();
  while (!objects_.empty()) {
    GameObject* go = objects_.back().get();
    GameObject* top = go->transform()->root()->gameObject();
    DestroyNow(top);
  }
  live_.clear();
  pendingStart_.clear();
  pendingComponentDestroy_.clear();
}

GameObject* Scene::Find(std::string_view name) const {
  for (const auto& go : objects_)
    if (!go->destroyed_ && go->activeInHierarchy_ && go->name() == name) return go.get();
  return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  for (const auto& go : objects_)
    if (!go->destroyed_ && go->activeInHierarchy_ && go->tag() == tag) return go.get();
  return nullptr;
}

size_t Scene::LiveComponentCount() const {
  size_t n = 0;
  for (Component* c : live_) n += c ? 1 : 0;
  return n;
}

void Scene::Live(Component* c) {
  // Renderers, colliders and the like never tick: keeping them out of the
  // list keeps the per-frame passes as long as the work they do.
  if (c->liveIndex_ >= 0 || (!c->ticksUpdate_ && !c->ticksLateUpdate_)) return;
  c->liveIndex_ = static_cast<int>(live_.size());
  live_.push_back(c);
}

void Scene::Unlive(Component* c) {
  if (c->liveIndex_ < 0) return;
  live_[static_cast<size_t>(c->liveIndex_)] = nullptr;
  c->liveIndex_ = -1;
  liveHoles_ = true;
  if (passDepth_ == 0) CompactLive();
}

void Scene::CompactLive() {
  size_t w = 0;
  for (size_t r = 0; r < live_.size(); ++r) {
    if (!live_[r]) continue;
    live_[w] = live_[r];
    live_[w]->liveIndex_ = static_cast<int>(w);
    ++w;
  }
  live_.resize(w);
  liveHoles_ = false;
}

void Scene::QueueStart(Component* c) {
  if (c->startQueued_) return;
  c->startQueued_ = true;
  pendingStart_.push_back(c);
}

void Scene::PruneStartQueue() {
  // A component switched off before its Start leaves the queue: it is queued
  // again when it is next switched on, and a track piece whose losing
  // alternatives go off in the frame they came on would otherwise keep
  // growing the queue (and every later QueueStart's search of it).
  std::erase_if(pendingStart_, [](Component* c) {
    if (c == nullptr) return true;
    if (c->started_ || !c->isActiveAndEnabled()) {
      c->startQueued_ = false;
      return true;
    }
    return false;
  });
}

void Scene::StartPending() {
  ++passDepth_;
  // Start may add components whose Start also belongs to this frame.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->startQueued_ = false;
    pendingStart_[i] = nullptr;
    c->Start();
  }
  PruneStartQueue();
  --passDepth_;
  if (passDepth_ == 0 && liveHoles_) CompactLive();
}

void Scene::Update() {
  ++passDepth_;
  size_t count = live_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = live_[i];
    if (!c || !c->ticksUpdate_) continue;
    if (!c->started_) {
      c->started_ = true;
      c->Start();
      if (live_[i] != c) continue;
    }
    c->Update();
  }
  --passDepth_;
  if (passDepth_ == 0 && liveHoles_) CompactLive();
}

void Scene::LateUpdate() {
  ++passDepth_;
  size_t count = live_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = live_[i];
    if (!c || !c->ticksLateUpdate_ || !c->started_) continue;
    c->LateUpdate();
  }
  --passDepth_;
  if (passDepth_ == 0 && liveHoles_) CompactLive();
}

void Scene::FlushDestroyed() {
  while (!pendingComponentDestroy_.empty()) {
    Component* c = pendingComponentDestroy_.back();
    pendingComponentDestroy_.pop_back();
    GameObject* go = c->gameObject();
    if (c->enableDelivered_) {
      c->enableDelivered_ = false;
      Unlive(c);
      c->OnDisable();
    }
    if (c->awoken_ && !c->destroyed_) c->OnDestroy();
    c->destroyed_ = true;
    std::erase(pendingStart_, c);
    auto& list = go->components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->get() == c) {
        list.erase(it);
        break;
      }
    }
  }
  while (!pendingDestroy_.empty()) {
    GameObject* go = pendingDestroy_.back();
    pendingDestroy_.pop_back();
    DestroyNow(go);
  }
}

}  // namespace engine
