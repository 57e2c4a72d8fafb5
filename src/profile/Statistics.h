// STAND-IN until the profile lands: the player's lifetime counters, one int
// per Stat, as the run counts them. The names are save-file keys.
#pragma once

#include <array>
#include <cstddef>

enum class Stat : int {
  NotSet = 0, Diamond, Goldbar, GoldChainClock, GoldChainDollar, GoldSkull, Headphones, LpBlack, TapeBlack,
  CoinsFriends, AllCoinsJetpack, OwnCharacters, TaskSetCompleted, TaskCompleted, TopRunRank1, TopRunRank2,
  TopRunRank3, TopRunRank4, TopRunRank5, TopRunRank6, TopRunRank7, TopRunRank8, TopRunRank9, TopRunRank10,
  TopRunRank5orBetter, PickupPowerup, PokeFriend, KeysCollected, TopRunRank0, ChestesOpened,
  TopRunFriendsBeaten, WordyWeekendChallengesCompleted,
};

class Statistics {
 public:
  int Get(Stat s) const { return values_[static_cast<size_t>(s)]; }
  void Set(Stat s, int value) { values_[static_cast<size_t>(s)] = value; }
  void Add(Stat s, int amount) { Set(s, Get(s) + amount); }

 private:
  std::array<int, 32> values_{};
};
