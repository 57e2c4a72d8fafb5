// Single-instance access: `Instance()` finds the component in the scene or
// creates an object holding it, on first use, and caches it.
#pragma once

#include "engine/Engine.h"

namespace common {

template <typename T>
T* SingleInstance(const char* objectName = nullptr) {
  return engine::Engine::Current().template FindOrCreate<T>(objectName);
}

// Application-wide objects that are not components.
template <typename T>
T& Service() {
  return engine::Engine::Current().template Service<T>();
}

}  // namespace common
