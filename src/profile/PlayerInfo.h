// STAND-IN until the profile lands: the part of the player profile that the
// run reads (score multiplier, power-up durations, lifetime statistics),
// in memory only. The real PlayerInfo replaces this file and keeps these
// names; nothing here is saved.
#pragma once

#include "engine/Event.h"
#include "pickups/PropType.h"

#include <array>

// Lifetime statistics, in value order; the names are save-file keys.
enum class Stat {
  NotSet, Diamond, Goldbar, GoldChainClock, GoldChainDollar, GoldSkull, Headphones, LpBlack, TapeBlack,
  CoinsFriends, AllCoinsJetpack, OwnCharacters, TaskSetCompleted, TaskCompleted, TopRunRank1, TopRunRank2,
  TopRunRank3, TopRunRank4, TopRunRank5, TopRunRank6, TopRunRank7, TopRunRank8, TopRunRank9, TopRunRank10,
  TopRunRank5orBetter, PickupPowerup, PokeFriend, KeysCollected, TopRunRank0, ChestesOpened,
  TopRunFriendsBeaten, WordyWeekendChallengesCompleted,
};

class Statistics {
 public:
  int Get(Stat stat) const { return values_[static_cast<size_t>(stat)]; }
  void Set(Stat stat, int value) { values_[static_cast<size_t>(stat)] = value; }

 private:
  std::array<int, 32> values_{};
};

class PlayerInfo {
 public:
  static PlayerInfo& Instance();

  int currentTaskSet = -1;     // -1: no mission set yet
  bool hasDoubleCoins = false;  // the permanent coin doubler is owned
  bool tutorialCompleted = false;
  int numberOfRuns = 0;
  Statistics stats;

  // Mission set + 1, clamped to 1..30.
  int rawMultiplier() const;
  // rawMultiplier, +5 with the run's score booster, doubled during double score.
  int scoreMultiplier() const;

  bool doubleScore() const { return doubleScore_; }
  void SetDoubleScore(bool on);
  void TriggerOnScoreMultiplierChanged() { onScoreMultiplierChanged.Raise(); }
  engine::Event<> onScoreMultiplierChanged;

  // The power-up catalogue is not loaded yet: every kind lasts 0 seconds.
  float GetPowerupDuration(PropType type) const;
  float GetHelmCoolDown() const { return 5.0f; }

  void RunCompleted() { ++numberOfRuns; }

 private:
  bool doubleScore_ = false;
};
