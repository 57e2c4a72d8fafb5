#include "app/FixedStep.h"

#include <algorithm>
#include <cmath>

namespace app {

int FixedStepClock::Advance(double realSeconds) {
  if (!(realSeconds > 0.0)) return 0;  // also a clock that went backwards, or NaN
  owed_ += realSeconds;
  // A hair of slack: 1/60 s measured as 0.016666 must still make a step.
  int due = static_cast<int>(std::floor(owed_ / kStep + 1e-6));
  if (due > kMaxSteps) {
    owed_ = 0.0;
    return kMaxSteps;
  }
  owed_ = std::max(0.0, owed_ - due * kStep);
  return due;
}

int RunDueSteps(FixedStepClock& clock, double realSeconds, const std::function<void(double step)>& step) {
  int due = clock.Advance(realSeconds);
  for (int i = 0; i < due; ++i) step(FixedStepClock::kStep);
  return due;
}

}  // namespace app
