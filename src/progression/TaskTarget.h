// What a mission counts (TaskTarget) and which kind of mission it is
// (TaskType, the key of its template). Both are stored by name in the mission
// resources, so the values, their order and their names are part of the data
// format.
#pragma once

#include <array>
#include <span>
#include <string_view>

// The values run from 0 without gaps, because each one is also the position of its name in
// kTaskTargetNames: none is 0, SpendCoin is 2 and GetExactlyAmountOfCoins, the last, is 46. A new
// target needs its name at the same position in that table.
enum class TaskTarget {
  none, EarnCoin, SpendCoin, Score, Jump, Roll, RollLeft, RollCenter, RollRight, Sprint, Shield, Letters,
  Magnets, Chestes, Fall, DailyQuests, Symbols, CrashGears, Powerups, Headstart, CoinsWithMagnet,
  BuyMysterybox, TimeDeath, Helmet, NoCoinsWithoutScore, DoubleMultiplier, ReachTaskSet, HaveUpgrades,
  HaveHeadStartLarge, TaskSet, ActivePowerups, StayInOneLane, DailyQuestInRow, NoJumpsWithoutScore,
  NoRollsWithoutScore, NoPowerUpsWithoutScore, OneOfEachPowerup, ScoreBooster, BeatOwnHighscore, PickupKeys,
  SpendKeys, ScoreWithScorebooster, EarnCoinWithoutTouchingGround, CollectCoinsLeftLane,
  CollectCoinsCenterLane, CollectCoinsRightLane, GetExactlyAmountOfCoins,
};

// Keep this in step with TaskTarget by hand. The size 47 catches only a surplus name, which does
// not compile; a forgotten one leaves an empty name at the end, and two swapped names go unnoticed
// and give missions the wrong target.
inline constexpr std::array<std::string_view, 47> kTaskTargetNames{
    "none", "EarnCoin", "SpendCoin", "Score", "Jump", "Roll", "RollLeft", "RollCenter", "RollRight", "Sprint",
    "Shield", "Letters", "Magnets", "Chestes", "Fall", "DailyQuests", "Symbols", "CrashGears", "Powerups",
    "Headstart", "CoinsWithMagnet", "BuyMysterybox", "TimeDeath", "Helmet", "NoCoinsWithoutScore",
    "DoubleMultiplier", "ReachTaskSet", "HaveUpgrades", "HaveHeadStartLarge", "TaskSet", "ActivePowerups",
    "StayInOneLane", "DailyQuestInRow", "NoJumpsWithoutScore", "NoRollsWithoutScore", "NoPowerUpsWithoutScore",
    "OneOfEachPowerup", "ScoreBooster", "BeatOwnHighscore", "PickupKeys", "SpendKeys", "ScoreWithScorebooster",
    "EarnCoinWithoutTouchingGround", "CollectCoinsLeftLane", "CollectCoinsCenterLane", "CollectCoinsRightLane",
    "GetExactlyAmountOfCoins",
};
// The argument's value is ignored; its type alone picks this table over the one for TaskType.
inline std::span<const std::string_view> EnumNames(TaskTarget) { return kTaskTargetNames; }

// Numbered apart from TaskTarget, so never cast one to the other: SpendCoin is 3 here and 2 there,
// because EarnCoinSingleRun comes before it. The SingleRun kinds have no counterpart of that name
// among the targets, and the target TaskSet has none here.
enum class TaskType {
  none, EarnCoin, EarnCoinSingleRun, SpendCoin, Score, Jump, JumpSingleRun, Roll, RollSingleRun, RollLeft,
  RollCenter, RollRight, Sprint, SprintSingleRun, Shield, ShieldSingleRun, Letters, Magnets, MagnetsSingleRun,
  Chestes, DailyQuests, Symbols, CrashGears, Fall, Powerups, Headstart, CoinsWithMagnet, BuyMysterybox,
  TimeDeath, ScoreSingleRun, Helmet, NoCoinsWithoutScore, DoubleMultiplierSingleRun, ReachTaskSet,
  HaveUpgrades, HaveHeadStartLarge, ActivePowerups, StayInOneLane, DailyQuestInRow, NoJumpsWithoutScore,
  NoRollsWithoutScore, NoPowerUpsWithoutScore, OneOfEachPowerup, ScoreBooster, BeatOwnHighscore,
  GetExactlyAmountOfCoins, ScoreWithScorebooster, EarnCoinWithoutTouchingGround, PickupKeysSingleRun,
  PickupKeys, SpendKeys, CollectCoinsLeftLane, CollectCoinsCenterLane, CollectCoinsRightLane,
};

// Position is the link here as well: PickupKeysSingleRun is value 48 and the name at index 48.
// Inserting a kind in the middle means inserting its name at the same place and raising the size
// from 54.
inline constexpr std::array<std::string_view, 54> kTaskTypeNames{
    "none", "EarnCoin", "EarnCoinSingleRun", "SpendCoin", "Score", "Jump", "JumpSingleRun", "Roll",
    "RollSingleRun", "RollLeft", "RollCenter", "RollRight", "Sprint", "SprintSingleRun", "Shield",
    "ShieldSingleRun", "Letters", "Magnets", "MagnetsSingleRun", "Chestes", "DailyQuests", "Symbols",
    "CrashGears", "Fall", "Powerups", "Headstart", "CoinsWithMagnet", "BuyMysterybox", "TimeDeath",
    "ScoreSingleRun", "Helmet", "NoCoinsWithoutScore", "DoubleMultiplierSingleRun", "ReachTaskSet",
    "HaveUpgrades", "HaveHeadStartLarge", "ActivePowerups", "StayInOneLane", "DailyQuestInRow",
    "NoJumpsWithoutScore", "NoRollsWithoutScore", "NoPowerUpsWithoutScore", "OneOfEachPowerup", "ScoreBooster",
    "BeatOwnHighscore", "GetExactlyAmountOfCoins", "ScoreWithScorebooster", "EarnCoinWithoutTouchingGround",
    "PickupKeysSingleRun", "PickupKeys", "SpendKeys", "CollectCoinsLeftLane", "CollectCoinsCenterLane",
    "CollectCoinsRightLane",
};
// The view points at a constant table that lives as long as the program, so callers may keep it.
inline std::span<const std::string_view> EnumNames(TaskType) { return kTaskTypeNames; }
