// One line of the daily word's reward table (the reward for the n-th day in a
// row); the profile pays these records when a word is completed.
#pragma once

#include <array>
#include <span>
#include <string_view>

enum class DailyWordRewardType : int { Coins = 0, Chest = 1, Keys = 2 };

inline constexpr std::array<std::string_view, 3> kDailyWordRewardTypeNames{"Coins", "Chest", "Keys"};
inline std::span<const std::string_view> EnumNames(DailyWordRewardType) { return kDailyWordRewardTypeNames; }

struct DailyWordReward {
  DailyWordRewardType type = DailyWordRewardType::Coins;
  int Amount = 0;
  int mysteryBoxType = 0;  // a box kind: 0 normal, 1 super, 2 mini
};
