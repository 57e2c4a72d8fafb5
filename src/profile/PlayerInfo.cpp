#include "profile/PlayerInfo.h"

#include "common/SingleInstance.h"

#include <algorithm>

PlayerInfo& PlayerInfo::Instance() { return common::Service<PlayerInfo>(); }

int PlayerInfo::rawMultiplier() const { return std::clamp(currentTaskSet_ + 1, 1, 30); }

int PlayerInfo::scoreMultiplier() const {
  int m = rawMultiplier() + (scoreBoosterActivated_ ? 5 : 0);
  return doubleScore_ ? m * 2 : m;
}

void PlayerInfo::SetDoubleScore(bool on) {
  if (doubleScore_ == on) return;
  doubleScore_ = on;
  onScoreMultiplierChanged.Raise();
}

void PlayerInfo::InitCurrentTaskSet(int taskSet, int /*taskCount*/, bool /*resetProgress*/) {
  if (taskSet == currentTaskSet_) return;
  currentTaskSet_ = taskSet;
  onScoreMultiplierChanged.Raise();
}

float PlayerInfo::GetPowerupDuration(PropType /*type*/) const { return 0.0f; }
