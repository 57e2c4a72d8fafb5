// A small number for each type, handed out the first time the type is asked
// for: tables of "one per type" are then indexed, not hashed by the type's
// name (which is what std::type_index does, many times a frame).
#pragma once

#include <cstddef>

namespace engine {

std::size_t NextTypeSlot();

template <typename T>
std::size_t TypeSlot() {
  static const std::size_t slot = NextTypeSlot();
  return slot;
}

}  // namespace engine
