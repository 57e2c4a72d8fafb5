// The value tween: a routine that feeds a callback with a value moving from
// start to end over a duration, on game time (To) or real time (RealtimeTo).
#pragma once

#include "engine/Routine.h"

#include <functional>

namespace common {

class myTween {
 public:
  using Callback = std::function<void(float)>;

  // Records the time at its first step; every step before start + duration
  // calls back with lerp(start, end, elapsed / duration); the first step at
  // or after the end calls back with end, raises complete and ends.
  static engine::Routine To(float duration, float startValue, float endValue, Callback callback);
  static engine::Routine To(float duration, Callback callback) { return To(duration, 0.0f, 1.0f, std::move(callback)); }
  // The same on real time (runs while the game is paused); raises no complete.
  static engine::Routine RealtimeTo(float duration, float startValue, float endValue, Callback callback);
  static engine::Routine RealtimeTo(float duration, Callback callback) {
    return RealtimeTo(duration, 0.0f, 1.0f, std::move(callback));
  }

  // Raised when any game-time tween finishes.
  static std::function<void()> complete;
};

}  // namespace common
