#include "engine/SessionStatics.h"

#include <vector>

namespace engine {
namespace {
// Filled while the program loads, read-only after.
std::vector<StaticReset>& Resets() {
  static std::vector<StaticReset> resets;
  return resets;
}
}  // namespace

bool ResetWithEachEngine(StaticReset reset) {
  Resets().push_back(reset);
  return true;
}

void ResetSessionStatics() {
  for (StaticReset reset : Resets()) reset();
}

}  // namespace engine
