/*
 * Advances the clocks by one frame: real time takes the whole frame, game time the clamped and
 * scaled one, so by default a 2 s stall adds 1/3 s of game time.
 */
#include "engine/Time.h"

#include <algorithm>

namespace engine {

void Time::Advance(double realSeconds) {
  if (realSeconds < 0.0) realSeconds = 0.0;
  realtime_ += realSeconds;
  double clamped = std::min(realSeconds, static_cast<double>(maximumDeltaTime_));
  unscaledDeltaTime_ = static_cast<float>(clamped);
  deltaTime_ = static_cast<float>(clamped * timeScale_);
  time_ += clamped * timeScale_;
  // The first frame has no history to average with.
  smoothDeltaTime_ = frameCount_ == 0 ? deltaTime_ : smoothDeltaTime_ + (deltaTime_ - smoothDeltaTime_) * 0.2f;
  ++frameCount_;
}

// Also puts the time scale and frame limit back to their defaults.
void Time::Reset() { *this = Time(); }

}  // namespace engine
