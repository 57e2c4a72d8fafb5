// A badge on a menu button that shows while a reward waits behind it:
// achievements or weekly tasks to collect, or a mission set finished since
// the mission popup was last opened. It looks twice a second, which costs a
// glance over a few dozen records.
#pragma once

#include "engine/Component.h"

#include <string>

class ProgressionBadge : public engine::Component {
 public:
  enum class Kind { achievements, weekly, missions };
  ProgressionBadge() { SetTicks(true, false); }
  Kind kind = Kind::achievements;
  // Whether a reward waits for this kind now.
  static bool RewardWaits(Kind kind);
  void OnEnable() override { Refresh(); }
  void Update() override;
  void Refresh();

 private:
  float since_ = 0.0f;
};
