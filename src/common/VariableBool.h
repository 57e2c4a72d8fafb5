// A boolean that is true while at least one holder holds it. Add, Remove and
// Clear raise OnChange only when the value flips.
#pragma once

#include "engine/Event.h"

#include <vector>

namespace common {

class VariableBool {
 public:
  bool Value() const { return !holders_.empty(); }
  operator bool() const { return Value(); }

  void Add(const void* holder);
  void Remove(const void* holder);
  void Clear();
  bool Holds(const void* holder) const;
  size_t HolderCount() const { return holders_.size(); }

  engine::Event<bool> OnChange;  // the new value

 private:
  std::vector<const void*> holders_;
};

}  // namespace common
