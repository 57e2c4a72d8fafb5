// What a mission counts. The names are stored in the mission resources, so
// the values and their order are part of the data format.
#pragma once

enum class TaskTarget {
  none, EarnCoin, SpendCoin, Score, Jump, Roll, RollLeft, RollCenter, RollRight, Sprint, Shield, Letters,
  Magnets, Chestes, Fall, DailyQuests, Symbols, CrashGears, Powerups, Headstart, CoinsWithMagnet,
  BuyMysterybox, TimeDeath, Helmet, NoCoinsWithoutScore, DoubleMultiplier, ReachTaskSet, HaveUpgrades,
  HaveHeadStartLarge, TaskSet, ActivePowerups, StayInOneLane, DailyQuestInRow, NoJumpsWithoutScore,
  NoRollsWithoutScore, NoPowerUpsWithoutScore, OneOfEachPowerup, ScoreBooster, BeatOwnHighscore, PickupKeys,
  SpendKeys, ScoreWithScorebooster, EarnCoinWithoutTouchingGround, CollectCoinsLeftLane,
  CollectCoinsCenterLane, CollectCoinsRightLane, GetExactlyAmountOfCoins,
};
