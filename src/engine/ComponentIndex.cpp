/*
 * Files components into buckets by concrete type and takes them out in constant time through the
 * bucket and slot stored in each component. Buckets are never removed, even when empty, so bucket
 * numbers remembered by queries stay valid.
 */
#include "engine/ComponentIndex.h"

#include "engine/Component.h"

namespace engine {

void ComponentIndex::Add(Component* c) {
  const std::type_info* key = &typeid(*c);
  auto it = bucketOf_.find(key);
  uint32_t b;
  if (it == bucketOf_.end()) {
    b = static_cast<uint32_t>(buckets_.size());
    buckets_.emplace_back();
    bucketOf_.emplace(key, b);
  } else {
    b = it->second;
  }
  std::vector<Component*>& items = buckets_[b].items;
  c->indexBucket_ = static_cast<int>(b);
  c->indexSlot_ = static_cast<int>(items.size());
  items.push_back(c);
}

void ComponentIndex::Remove(Component* c) {
  if (c->indexBucket_ < 0) return;
  // ~Component calls this when typeid would already give Component, so the stored index is what
  // leads to the right bucket.
  std::vector<Component*>& items = buckets_[static_cast<size_t>(c->indexBucket_)].items;
  auto slot = static_cast<size_t>(c->indexSlot_);
  if (slot < items.size() && items[slot] == c) {
    // Swap-remove keeps destruction O(1); order within a bucket is not promised.
    items[slot] = items.back();
    items[slot]->indexSlot_ = static_cast<int>(slot);
    items.pop_back();
  }
  c->indexBucket_ = -1;
  c->indexSlot_ = -1;
}

}  // namespace engine
