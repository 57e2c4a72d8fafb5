#include "profile/PlayerInfo.h"

#include "common/SingleInstance.h"
#include "run/GameStats.h"

#include <algorithm>

PlayerInfo& PlayerInfo::Instance() { return common::Service<PlayerInfo>(); }

int PlayerInfo::rawMultiplier() const { return std::clamp(currentTaskSet + 1, 1, 30); }

int PlayerInfo::scoreMultiplier() const {
  int m = rawMultiplier();
  if (GameStats::Instance().scoreBoosterActivated()) m += 5;
  if (doubleScore_) m *= 2;
  return m;
}

void PlayerInfo::SetDoubleScore(bool on) {
  if (doubleScore_ == on) return;
  doubleScore_ = on;
  onScoreMultiplierChanged.Raise();
}

float PlayerInfo::GetPowerupDuration(PropType /*type*/) const { return 0.0f; }
