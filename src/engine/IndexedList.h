// A list whose items keep their own place in it, so leaving costs one swap
// instead of a search: the last item takes the hole and learns its new
// place. The order is not kept.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// Adds item unless its index says it is in already (index < 0 means out).
template <typename T>
void IndexedInsert(std::vector<T*>& list, T* item, int& index) {
  if (index >= 0) return;
  index = static_cast<int>(list.size());
  list.push_back(item);
}

// Takes out the item at index (no-op when out); indexOf(item) gives the
// index field of another item, to update the one that moves.
template <typename T, typename IndexOf>
void IndexedErase(std::vector<T*>& list, int& index, IndexOf indexOf) {
  if (index < 0) return;
  const auto i = static_cast<std::size_t>(index);
  index = -1;
  if (i + 1 != list.size()) {
    list[i] = list.back();
    indexOf(list[i]) = static_cast<int>(i);
  }
  list.pop_back();
}

}  // namespace engine
