/*
 * Tracks holders by address and raises OnChange when the first one arrives or the last one leaves,
 * after the list has been updated.
 */
#include "common/VariableBool.h"

#include <algorithm>

namespace common {

void VariableBool::Add(const void* holder) {
  // A repeated Add is ignored, so a single Remove releases the holder.
  if (Holds(holder)) return;
  bool before = Value();
  holders_.push_back(holder);
  if (!before) OnChange.Raise(true);
}

void VariableBool::Remove(const void* holder) {
  auto it = std::find(holders_.begin(), holders_.end(), holder);
  if (it == holders_.end()) return;
  holders_.erase(it);
  if (holders_.empty()) OnChange.Raise(false);
}

void VariableBool::Clear() {
  if (holders_.empty()) return;
  holders_.clear();
  OnChange.Raise(false);
}

bool VariableBool::Holds(const void* holder) const {
  return std::find(holders_.begin(), holders_.end(), holder) != holders_.end();
}

}  // namespace common
