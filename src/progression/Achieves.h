// STAND-IN until achievements land: the event kinds that achievements and
// weekly tasks count (the record itself comes with them). From CollectGems1
// on the kinds go to weekly tasks, before it to achievements. The names are
// stored in the data, so the values and their order are part of the format.
#pragma once

enum class AchieveType {
  Helmet, NoviceRunner, Sprinter, _5KRunner, Marathoner, PocketChange, LumpSum, Payday, MoneyBags, Magnet,
  Stingy, MiserRun, AllergictoGold, NoTripRunner, CheatDeath, DoubleResurrection, LuckStrike, _9Lives,
  _10KClub, _50KClub, _100KClub, MillionClub, HeadStart, SpeedyStart, GEMAmateur, GEMCollector, GEMexpert,
  knight, prince, king, Partner, party, team, goodplayer, master, prefessional, Audience, Fans, Powerful,
  DailyDayAch, HaveAJob, BountyHunters, CollectGems1, CollectGems2, CollectGems3, CollectCoins1,
  CollectCoins2, CollectCoins3, Scores1, Scores2, Scores3, UserHeadSprint1, UserHeadSprint2,
  UserHeadSprint3, OpenBox1, OpenBox2, OpenBox3, GetFreeReward1, GetFreeReward2, GetFreeReward3,
  PickUpPowerUps1, PickUpPowerUps2, PickUpPowerUps3, PickUpShield1, PickUpShield2, PickUpShield3,
  PickUpDoubleScore1, PickUpDoubleScore2, PickUpDoubleScore3, PickUpSprint1, PickUpSprint2, PickUpSprint3,
  PickUpMagent1, PickUpMagent2, PickUpMagent3, UserSaveMe1, UserSaveMe2, UserSaveMe3, DailyDay,
  DieForFall1, DieForFall2, DieForFall3, DieForTrain1, DieForTrain2, DieForTrain3,
};
