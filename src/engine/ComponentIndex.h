// Components indexed by their concrete type, so a scene-wide "the one of
// this type" look-up costs a few buckets instead of a walk over every object.
// A query for a base type learns once which buckets hold types derived from
// it; a miss is as cheap as a hit, which matters for look-ups made every
// frame of things a scene may not have.
#pragma once

#include "engine/Component.h"
#include "engine/TypeSlot.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

class ComponentIndex {
 public:
  void Add(Component* c);
  void Remove(Component* c);

  // Calls visit(component) over every indexed component that dynamic_casts
  // to T, bucket by bucket, until visit returns true; returns that component.
  template <typename T, typename Visit>
  T* FindFirst(Visit&& visit) {
    const std::size_t slot = TypeSlot<T>();
    if (slot >= queries_.size()) queries_.resize(slot + 1);
    Query& q = queries_[slot];
    // Classify buckets the query has not seen; an empty bucket has no
    // sample to ask, so classification waits for it to be filled.
    while (q.classified < buckets_.size() && !buckets_[q.classified].items.empty()) {
      if (dynamic_cast<T*>(buckets_[q.classified].items.front())) q.matches.push_back(q.classified);
      ++q.classified;
    }
    for (uint32_t b : q.matches)
      for (Component* c : buckets_[b].items) {
        T* t = dynamic_cast<T*>(c);  // a bucket holds one concrete type: never null here
        if (visit(t)) return t;
      }
    for (std::size_t b = q.classified; b < buckets_.size(); ++b)
      for (Component* c : buckets_[b].items)
        if (T* t = dynamic_cast<T*>(c))
          if (visit(t)) return t;
    return nullptr;
  }

  // c as a T, or null: dynamic_cast's answer, learnt once per concrete
  // type. A dynamic_cast compares type names on its way, and components are
  // asked for by type many times a frame.
  template <typename T>
  T* As(Component* c) {
    if constexpr (!std::is_base_of_v<Component, T>) {
      return dynamic_cast<T*>(c);
    } else {
      if (c->indexBucket_ < 0) return dynamic_cast<T*>(c);
      const std::size_t slot = TypeSlot<T>();
      if (slot >= isA_.size()) isA_.resize(slot + 1);
      std::vector<int8_t>& known = isA_[slot];
      const auto b = static_cast<std::size_t>(c->indexBucket_);
      if (b >= known.size()) known.resize(buckets_.size(), kUnknown);
      if (known[b] == kUnknown) known[b] = dynamic_cast<T*>(c) ? 1 : 0;
      return known[b] == 1 ? static_cast<T*>(c) : nullptr;
    }
  }

 private:
  static constexpr int8_t kUnknown = -1;
  struct Bucket {
    std::vector<Component*> items;
  };
  struct Query {
    std::vector<uint32_t> matches;
    uint32_t classified = 0;
  };
  // By the concrete type's own type_info: one program holds one per type,
  // and two for one type would only split a bucket, never mix types.
  std::unordered_map<const std::type_info*, uint32_t> bucketOf_;
  std::vector<Bucket> buckets_;
  std::vector<Query> queries_;  // by TypeSlot<T>()
  std::vector<std::vector<int8_t>> isA_;  // by TypeSlot<T>(), then bucket: 1 a T, 0 not, kUnknown
};

}  // namespace engine
