// Achievements and weekly tasks share one record. The event kinds are stored
// by name (in the achievement file and in the save file's weekly tasks), so
// the names are part of those formats.
// The profile keeps the player's weekly tasks as these records.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

// Kinds from CollectGems1 on go to weekly tasks, the ones before to achievements.
enum class AchieveType : int {
  Helmet = 0,
  NoviceRunner,
  Sprinter,
  _5KRunner,
  Marathoner,
  PocketChange,
  LumpSum,
  Payday,
  MoneyBags,
  Magnet,
  Stingy,
  MiserRun,
  AllergictoGold,
  NoTripRunner,
  CheatDeath,
  DoubleResurrection,
  LuckStrike,
  _9Lives,
  _10KClub,
  _50KClub,
  _100KClub,
  MillionClub,
  HeadStart,
  SpeedyStart,
  GEMAmateur,
  GEMCollector,
  GEMexpert,
  knight,
  prince,
  king,
  Partner,
  party,
  team,
  goodplayer,
  master,
  prefessional,
  Audience,
  Fans,
  Powerful,
  DailyDayAch,
  HaveAJob,
  BountyHunters,
  CollectGems1 = 42,
  CollectGems2,
  CollectGems3,
  CollectCoins1,
  CollectCoins2,
  CollectCoins3,
  Scores1,
  Scores2,
  Scores3,
  UserHeadSprint1,
  UserHeadSprint2,
  UserHeadSprint3,
  OpenBox1,
  OpenBox2,
  OpenBox3,
  GetFreeReward1,
  GetFreeReward2,
  GetFreeReward3,
  PickUpPowerUps1,
  PickUpPowerUps2,
  PickUpPowerUps3,
  PickUpShield1,
  PickUpShield2,
  PickUpShield3,
  PickUpDoubleScore1,
  PickUpDoubleScore2,
  PickUpDoubleScore3,
  PickUpSprint1,
  PickUpSprint2,
  PickUpSprint3,
  PickUpMagent1,
  PickUpMagent2,
  PickUpMagent3,
  UserSaveMe1,
  UserSaveMe2,
  UserSaveMe3,
  DailyDay,
  DieForFall1,
  DieForFall2,
  DieForFall3,
  DieForTrain1,
  DieForTrain2,
  DieForTrain3,
};

inline constexpr std::array<std::string_view, 85> kAchieveTypeNames{
    "Helmet", "NoviceRunner", "Sprinter", "_5KRunner", "Marathoner", "PocketChange", "LumpSum", "Payday",
    "MoneyBags", "Magnet", "Stingy", "MiserRun", "AllergictoGold", "NoTripRunner", "CheatDeath",
    "DoubleResurrection", "LuckStrike", "_9Lives", "_10KClub", "_50KClub", "_100KClub", "MillionClub",
    "HeadStart", "SpeedyStart", "GEMAmateur", "GEMCollector", "GEMexpert", "knight", "prince", "king",
    "Partner", "party", "team", "goodplayer", "master", "prefessional", "Audience", "Fans", "Powerful",
    "DailyDayAch", "HaveAJob", "BountyHunters", "CollectGems1", "CollectGems2", "CollectGems3",
    "CollectCoins1", "CollectCoins2", "CollectCoins3", "Scores1", "Scores2", "Scores3", "UserHeadSprint1",
    "UserHeadSprint2", "UserHeadSprint3", "OpenBox1", "OpenBox2", "OpenBox3", "GetFreeReward1",
    "GetFreeReward2", "GetFreeReward3", "PickUpPowerUps1", "PickUpPowerUps2", "PickUpPowerUps3",
    "PickUpShield1", "PickUpShield2", "PickUpShield3", "PickUpDoubleScore1", "PickUpDoubleScore2",
    "PickUpDoubleScore3", "PickUpSprint1", "PickUpSprint2", "PickUpSprint3", "PickUpMagent1", "PickUpMagent2",
    "PickUpMagent3", "UserSaveMe1", "UserSaveMe2", "UserSaveMe3", "DailyDay", "DieForFall1", "DieForFall2",
    "DieForFall3", "DieForTrain1", "DieForTrain2", "DieForTrain3",
};
inline std::span<const std::string_view> EnumNames(AchieveType) { return kAchieveTypeNames; }

class Achieves {
 public:
  AchieveType type = AchieveType::Helmet;
  float aim = 0.0f;
  float currentGoal = 0.0f;
  std::string achieveDes;
  int degree = 0;
  std::string rewardType;  // "gold" (coins) or "diamond" (keys)
  int rewardNum = 0;
  bool singleRun = false;  // progress is the best single report, not a sum
  int complete = 0;        // 0 open, 1 reward waiting, 2 collected

  // The JSON form of the achievement file and the catalogues: a missing key
  // leaves the field at zero, empty or false.
  static Achieves Parse(const std::string& json);
  static std::string ToJson(const Achieves& a);
  bool IsAchievement() const { return static_cast<int>(type) < static_cast<int>(AchieveType::CollectGems1); }

  bool operator==(const Achieves&) const = default;
};
