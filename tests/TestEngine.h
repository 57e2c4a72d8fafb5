// A fresh engine per test, with the shipped resources and no data folder
// (preferences stay in memory), driven by a hand-stepped clock.
#pragma once

#include "engine/Engine.h"

#include <string>

namespace testing_support {

inline engine::EngineOptions TestOptions(const std::string& dataDir = "") {
  engine::EngineOptions o;
  o.resourceDir = RUNNER_RESOURCE_DIR;
  o.dataDir = dataDir;
  o.seed = 12345;
  return o;
}

// Advances the engine by whole frames of dt seconds.
inline void Frames(engine::Engine& e, int n, double dt = 1.0 / 60.0) {
  for (int i = 0; i < n; ++i) e.Frame(dt);
}

// Advances until at least `seconds` of real time passed, one frame at a time.
inline void Seconds(engine::Engine& e, double seconds, double dt = 1.0 / 60.0) {
  int n = static_cast<int>(seconds / dt + 0.5);
  Frames(e, n, dt);
}

}  // namespace testing_support
