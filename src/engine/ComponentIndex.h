// Components indexed by their concrete type, so a scene-wide "the one of
// this type" look-up costs a few buckets instead of a walk over every object.
// A query for a base type learns once which buckets hold types derived from
// it; a miss is as cheap as a hit, which matters for look-ups made every
// frame of things a scene may not have.
#pragma once

#include "engine/TypeSlot.h"

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;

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

 private:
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
};

}  // namespace engine
