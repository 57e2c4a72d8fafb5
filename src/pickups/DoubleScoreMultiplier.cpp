/*
 * Holds the profile's double-score flag on while the routine runs and clears it in OnEnd, whatever
 * the reason.
 */
#include "pickups/DoubleScoreMultiplier.h"

#include "common/SingleInstance.h"
#include "profile/PlayerInfo.h"
#include "run/GameStats.h"

DoubleScoreMultiplier* DoubleScoreMultiplier::Instance() {
  return common::SingleInstance<DoubleScoreMultiplier>("DoubleScoreMultiplier");
}

engine::Routine DoubleScoreMultiplier::CreateRoutine() {
  Began();
  Powerup = GameStats::Instance().RegisterPowerup(PropType::doubleMultiplier);
  PlayerInfo& profile = PlayerInfo::Instance();
  // A flag, not a count: a restart skips OnEnd and sets it true again, and one end still clears
  // it.
  profile.SetDoubleScore(true);
  EndReason reason = EndReason::Timer;
  while (!ShouldEnd(Powerup.get(), reason)) co_await engine::NextFrame{};
  Finish(reason);
}

void DoubleScoreMultiplier::OnEnd(EndReason) {
  PlayerInfo& profile = PlayerInfo::Instance();
  profile.SetDoubleScore(false);
  stop = StopFlag::None;
  Powerup.reset();
}
