// STAND-IN until the profile lands: the part of the player profile that the
// run reads and writes (score multiplier, power-up durations, lifetime
// statistics, the run count), in memory only. The real PlayerInfo replaces
// this file and keeps these names; nothing here is saved.
#pragma once

#include "engine/Event.h"
#include "pickups/PropType.h"
#include "profile/Statistics.h"

class PlayerInfo {
 public:
  static PlayerInfo& Instance();

  // Mission set + 1, clamped to 1..30.
  int rawMultiplier() const;
  // rawMultiplier, + 5 with the score booster, doubled under double score.
  int scoreMultiplier() const;
  bool doubleScore() const { return doubleScore_; }
  void SetDoubleScore(bool on);
  // The run statistics tell the profile whether this run's score booster is
  // on, then call TriggerOnScoreMultiplierChanged.
  bool scoreBoosterActivated() const { return scoreBoosterActivated_; }
  void SetScoreBoosterActivated(bool on) { scoreBoosterActivated_ = on; }
  void TriggerOnScoreMultiplierChanged() { onScoreMultiplierChanged.Raise(); }
  engine::Event<> onScoreMultiplierChanged;

  int currentTaskSet() const { return currentTaskSet_; }
  void InitCurrentTaskSet(int taskSet, int taskCount, bool resetProgress);

  bool hasDoubleCoins() const { return hasDoubleCoins_; }
  void SetHasDoubleCoins(bool on) { hasDoubleCoins_ = on; }
  bool tutorialCompleted() const { return tutorialCompleted_; }
  void SetTutorialCompleted(bool on) { tutorialCompleted_ = on; }
  int numberOfRuns() const { return numberOfRuns_; }
  void RunCompleted() { ++numberOfRuns_; }

  Statistics& stats() { return stats_; }
  const Statistics& stats() const { return stats_; }

  // The power-up catalogue is not loaded yet: every kind lasts 0 seconds.
  float GetPowerupDuration(PropType type) const;
  float GetHelmCoolDown() const { return 5.0f; }

 private:
  int currentTaskSet_ = -1;  // -1: no mission set yet
  bool hasDoubleCoins_ = false;
  bool tutorialCompleted_ = false;
  int numberOfRuns_ = 0;
  bool doubleScore_ = false;
  bool scoreBoosterActivated_ = false;
  Statistics stats_;
};
