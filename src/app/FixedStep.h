// The window loop's clock. The simulation moves only in the 60 Hz steps the
// tests, the bot and the passability proof use: contacts are overlap tests
// at each step's positions, so a longer step could carry the runner through
// a thin obstacle or a coin. A drawn frame runs as many steps as the time
// it covered, at most kMaxSteps (a quarter second); a longer stall is
// dropped rather than caught up, so the game slows down instead of jumping.
#pragma once

#include <functional>

namespace app {

class FixedStepClock {
 public:
  static constexpr double kStep = 1.0 / 60.0;
  static constexpr int kMaxSteps = 15;

  // Real seconds since the last drawn frame; the number of steps to run now.
  int Advance(double realSeconds);
  // How far the next step is along, 0 to 1 (what a drawing could interpolate by).
  double alpha() const { return owed_ / kStep; }

 private:
  double owed_ = 0.0;
};

// One drawn frame of the window loop: `step` runs once per step due, each
// with the fixed step; returns how many ran.
int RunDueSteps(FixedStepClock& clock, double realSeconds, const std::function<void(double step)>& step);

}  // namespace app
