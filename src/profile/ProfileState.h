// Everything the profile keeps between launches, as plain data: what one
// save file copy holds. PlayerInfo wraps it with the rules; the codec turns
// it into bytes and back. Defaults are a new player's values, except the
// times that depend on "now", which InitNew fills in.
#pragma once

#include "common/IntMask.h"
#include "pickups/DoubleSkill.h"
#include "pickups/PropType.h"
#include "profile/ProfileKey.h"
#include "profile/Statistics.h"
#include "profile/Timestamp.h"
#include "progression/Achieves.h"
#include "progression/CelebrationReward.h"
#include "progression/Characters.h"
#include "progression/HelmetUserData.h"
#include "progression/Helmets.h"
#include "services/TopRunData.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The token array has one entry per character kind, so tokens are kept even
// when the character catalogue has not loaded (or lacks a character).
inline constexpr size_t kCharacterTokenCount = kCharacterTypeNames.size();
inline constexpr size_t kAchievementSlots = 41;

struct ProfileState {
  using CharacterType = Characters::CharacterType;
  using HelmType = Helmets::HelmType;

  // Currencies and records
  int amountOfCoins = 0;
  int amountOfKeys = 5;
  int highestScore = 0;
  int weeklyHighestScore = 0;

  // Progression
  int currentTaskSet = -1;
  std::optional<std::vector<int>> currentTaskProgress;
  int taskCompletedSum = 0;
  std::vector<int> achievementProgress = std::vector<int>(kAchievementSlots, 0);
  std::vector<int> collectedCharacterTokens = std::vector<int>(kCharacterTokenCount, 0);
  std::vector<Achieves> weeklyTasks;
  std::vector<DoubleSkill> doubleSkills;
  Statistics::Values stats{};

  // Characters, outfits and helmets
  int currentCharacter = 0;
  HelmType currentHelmet = HelmType::normal;
  HelmType previousHelmet = HelmType::normal;
  std::map<CharacterType, bool> charactersSeen;
  std::map<HelmType, bool> helmetsSeen;
  std::map<HelmType, bool> helmetUnlocked;
  std::map<CharacterType, std::vector<int>> characterThemesUnlocked;
  std::map<CharacterType, std::vector<int>> characterThemesSeen;
  std::map<CharacterType, int> lastSelectedThemes;
  HelmetUserData helmetUserData;

  // Consumables and upgrades; the keys present from creation are kept.
  std::map<PropType, int> upgradeAmounts{
      {PropType::helmet, 3}, {PropType::headstart2000, 0}, {PropType::chest, 0}, {PropType::scorebooster, 0}};
  std::map<PropType, int> upgradeTiers{{PropType::sprint, 0},
                                       {PropType::shield, 0},
                                       {PropType::coinmagnet, 0},
                                       {PropType::doubleMultiplier, 0},
                                       {PropType::ChargeEnergy, 0}};

  // Mystery boxes and rewards
  int amountOfMiniChestesOpened = 0;
  int amountOfChestesOpened = 0;
  int amountOfSuperChestesOpened = 0;
  bool hasReceivedFirstMBKey = false;
  bool hasReceivedFirstSMBKey = false;
  std::vector<CelebrationReward> pendingRewards;

  // Daily word
  std::string dailyWord;
  common::IntMask dailyWordUnlockedMask;
  Timestamp dailyWordExpireTime = timestamp::kMinDate;
  bool dailyWordPayedOut = false;
  int dailyWordInRow = 0;
  int dailyWordLastPayoutDayOfYear = 0;

  // Hints, flags and counters
  bool tutorialCompleted = false;
  bool hasDoubleCoins = false;
  bool firstRain = true;
  bool isSaveMePopupEnabled = false;
  int numberOfRuns = 0;
  int numberOfRunsSinceLastGuideline = 0;
  bool hasShownHelmetPopup = false;
  bool hasShownHelmetCustmoizationPopup = false;
  bool hasShownKeysPopup = false;
  bool hasShownTask1Popup = false;
  bool hasShownTask2Popup = false;
  bool hasShownPlayerMenuPopup = false;
  bool hasShownTurboHeadstartIntroductionPopup = false;
  bool shouldShowHelmetPopup = false;
  bool shouldShowTask1Popup = false;
  bool shouldShowTask2Popup = false;
  bool shouldShowPlayerMenuPopup = false;
  bool shouldShowDuelsBreadcrumb = true;
  int numberOfBreadCrumbsShownOnFrontPage = 0;
  bool neverAskForRating = false;
  std::string lastVersionRated;
  bool remoteNotificationsEnabled = true;
  Timestamp firstInstallDate = timestamp::kMinDate;
  Timestamp lastShowWatchVideoPopupDate = timestamp::kMinDate;

  // Advertisement pacing (expiry times)
  Timestamp dailyInterstitialsExpireTime = timestamp::kMinDate;
  Timestamp hourlyInterstitialsExpireTime = timestamp::kMinDate;
  int numberOfInterstitialsPerDay = 0;
  int numberOfInterstitialsPerHour = 0;

  // Ranking and server bookkeeping
  TopRunData topRunData;
  std::vector<TopRun> pendingTopRun;
  int lastCharacterSentToServer = 0;
  int lastCharacterThemeSentToServer = 0;
  int64_t lastEventID = 0;
  std::string lastEventItemID;
  std::string lastPlayDate;
  int unreportedGames = 0;
  int64_t unreportedGamesTimestamp = 0;  // ticks, local time

  // Which save this is; 0 for a profile never saved by a numbering store.
  int64_t saveCounter = 0;

  // What a newer build wrote that this one does not know, kept as it was
  // read and written back unchanged, so playing an older build loses none
  // of it: whole entries of the value table, the unknown entries of the
  // name maps (by the key whose text holds them), and power-up table rows.
  std::vector<std::pair<std::string, std::string>> keptValues;
  std::map<ProfileKey, std::string> keptParts;
  std::vector<std::pair<std::string, int>> keptAmounts, keptTiers;

  // A new player's profile at `now`.
  static ProfileState New(Timestamp now) {
    ProfileState s;
    s.dailyWordExpireTime = now;
    s.dailyInterstitialsExpireTime = now + std::chrono::hours(24);
    s.hourlyInterstitialsExpireTime = now + std::chrono::hours(1);
    s.topRunData = TopRunData::Fresh();
    return s;
  }

  bool operator==(const ProfileState&) const = default;
};
