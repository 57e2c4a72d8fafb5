// Lifetime counters of the player, one int per Stat. The names are stored in
// the save file.
#pragma once

#include "engine/Event.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class Stat : int {
  NotSet = 0,
  Diamond,
  Goldbar,
  GoldChainClock,
  GoldChainDollar,
  GoldSkull,
  Headphones,
  LpBlack,
  TapeBlack,
  CoinsFriends,
  AllCoinsJetpack,
  OwnCharacters,
  TaskSetCompleted,
  TaskCompleted,
  TopRunRank1,
  TopRunRank2,
  TopRunRank3,
  TopRunRank4,
  TopRunRank5,
  TopRunRank6,
  TopRunRank7,
  TopRunRank8,
  TopRunRank9,
  TopRunRank10,
  TopRunRank5orBetter,
  PickupPowerup,
  PokeFriend,
  KeysCollected,
  TopRunRank0,
  ChestesOpened,
  TopRunFriendsBeaten,
  WordyWeekendChallengesCompleted,
};

inline constexpr std::array<std::string_view, 32> kStatNames{
    "NotSet",        "Diamond",         "Goldbar",        "GoldChainClock",   "GoldChainDollar",
    "GoldSkull",     "Headphones",      "LpBlack",        "TapeBlack",        "CoinsFriends",
    "AllCoinsJetpack", "OwnCharacters", "TaskSetCompleted", "TaskCompleted",  "TopRunRank1",
    "TopRunRank2",   "TopRunRank3",     "TopRunRank4",    "TopRunRank5",      "TopRunRank6",
    "TopRunRank7",   "TopRunRank8",     "TopRunRank9",    "TopRunRank10",     "TopRunRank5orBetter",
    "PickupPowerup", "PokeFriend",      "KeysCollected",  "TopRunRank0",      "ChestesOpened",
    "TopRunFriendsBeaten", "WordyWeekendChallengesCompleted"};
inline std::span<const std::string_view> EnumNames(Stat) { return kStatNames; }

class Statistics {
 public:
  static constexpr size_t kCount = kStatNames.size();
  using Values = std::array<int, kCount>;

  Statistics() { values_.fill(0); }
  explicit Statistics(const Values& values) : values_(values) {}
  // Keeps the listeners of the old object: they belong to the profile's
  // readers, not to one loaded copy.
  void Replace(const Values& values) {
    values_ = values;
    changed_ = false;
  }

  int operator[](Stat s) const { return Get(s); }
  int Get(Stat s) const;
  // A different value is stored, marks the statistics changed and calls the
  // listeners of that stat with (stat, new value).
  void Set(Stat s, int value);
  void Add(Stat s, int amount);  // saturating
  bool changed() const { return changed_; }
  const Values& values() const { return values_; }

  [[nodiscard]] engine::Subscription AddListener(Stat s, std::function<void(Stat, int)> fn);

  // Name=value for every stat that is not 0, joined by ";".
  static std::string ToText(const Values& values);
  // Names match ignoring case. A bad number makes the text unreadable
  // (nothing); an unknown name is skipped and reported in `unknown`, and
  // its entry added to `kept` as it was (a newer build's stat).
  static std::optional<Values> FromText(const std::string& text, std::vector<std::string>& unknown,
                                        std::string* kept = nullptr);

 private:
  Values values_{};
  bool changed_ = false;
  std::array<engine::Event<Stat, int>, kCount> listeners_;
};
