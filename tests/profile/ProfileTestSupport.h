// Shared pieces of the profile tests: a scratch data folder, storage with a
// test salt, a file system that fails on request, and small catalogues.
#pragma once

#include "profile/PlayerInfo.h"
#include "profile/ProfileStore.h"
#include "profile/Torvi/Common/FileUtil.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace profile_test {

// Storage() puts this salt into what it builds, so profiles saved and loaded through it agree on
// the digest. A copy made with a different salt is refused as damaged.
inline const std::string kSalt = "TestSaltTestSaltTestSaltTestSaltTestSaltTestSalt123";

// Owns one folder for the lifetime of the object: the constructor empties and creates it, the
// destructor deletes it with its contents. Pass it by reference, because a copy's destructor would
// delete the folder too.
class TempDir {
 public:
  explicit TempDir(const std::string& name) {
    // The process id keeps test programs running side by side apart. Within one process the name
    // must differ between objects that live at the same time, or the second would wipe the first
    // one's files.
    path_ = std::filesystem::temp_directory_path() / ("runner-profile-" + name + "-" + std::to_string(::getpid()));
    // A run that crashed leaves its folder behind, and a later process can get the same id, so old
    // content is cleared before the folder is created.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string str() const { return path_.string(); }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  // File names in the folder (not recursive), sorted.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_))
      if (e.is_regular_file()) names.push_back(e.path().filename().string());
    // A directory iterator gives no fixed order; sorting lets a test compare the result with a
    // literal list.
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

// The ops pointer is handed on without taking ownership, so the caller keeps the object alive for
// as long as the storage uses it. The folder is likewise still owned by dir.
inline ProfileStorage Storage(const TempDir& dir, Torvi::Common::FileOps* ops = nullptr) {
  ProfileStorage s;
  s.dataDir = dir.str();
  s.salt = kSalt;
  s.ops = ops;
  s.lockWaitSeconds = 0.2;
  return s;
}

// Fails one kind of step, for a number of calls, and records the copies it
// renamed into place.
class FailingOps : public Torvi::Common::FileOps {
 public:
  // The steps stand in the order a durable save takes them. None matches no call, since no
  // override ever asks Fail() about it.
  enum class Step { None, Open, Write, Sync, Close, Rename, SyncDirectory };
  // Both this and failuresLeft must be set before a failure happens. With the defaults the class
  // passes the calls through and serves as a spy on the renames.
  Step failAt = Step::None;
  int failuresLeft = 0;  // how many more calls of that step fail
  // Holds file names without their folder, in the order of the renames. It grows across saves
  // until the test clears it.
  std::vector<std::string> renamedTo;

  int OpenForWrite(const std::string& path) override {
    // Opening creates or truncates before it can fail.
    int fd = FileOps::OpenForWrite(path);
    if (Fail(Step::Open)) {
      // The base call closes the descriptor directly. The caller sees only -1 and so could not
      // close it.
      if (fd >= 0) FileOps::Close(fd);
      return -1;
    }
    return fd;
  }
  bool Write(int fd, const uint8_t* data, size_t size) override {
    if (Fail(Step::Write)) {
      // Half the bytes do reach the file: of 9 bytes, 4 are written. The caller must cope with a
      // partial file, not just with a missing one.
      FileOps::Write(fd, data, size / 2);  // a torn write
      return false;
    }
    return FileOps::Write(fd, data, size);
  }
  // An injected failure skips the real flush, because Fail() is asked first.
  bool Sync(int fd) override { return !Fail(Step::Sync) && FileOps::Sync(fd); }
  bool Close(int fd) override {
    // The real close comes first, so the descriptor is released even when a failure is reported.
    bool closed = FileOps::Close(fd);
    return !Fail(Step::Close) && closed;
  }
  bool Rename(const std::string& from, const std::string& to) override {
    // Returns before the disk is touched, so the target keeps its old content and nothing is
    // recorded.
    if (Fail(Step::Rename)) return false;
    bool ok = FileOps::Rename(from, to);
    if (ok) renamedTo.push_back(std::filesystem::path(to).filename().string());
    return ok;
  }
  bool SyncDirectory(const std::string& dir) override {
    return !Fail(Step::SyncDirectory) && FileOps::SyncDirectory(dir);
  }

 private:
  // Counts down only on calls of the chosen step. With failAt Rename and failuresLeft 1, the first
  // rename fails, the second goes through, and writes in between use up nothing.
  bool Fail(Step s) {
    if (s != failAt || failuresLeft <= 0) return false;
    --failuresLeft;
    return true;
  }
};

// Answers from the map the test fills. A character that was not entered gives nullopt, and a found
// one is returned as a copy.
class FakeCharacters : public CharacterCatalog {
 public:
  std::map<Characters::CharacterType, Facts> facts;
  std::optional<Facts> GetCharacter(Characters::CharacterType c) const override {
    auto it = facts.find(c);
    if (it == facts.end()) return std::nullopt;
    return it->second;
  }
};

// Hands out a pointer into the map, or null for an unknown type. Adding entries leaves earlier
// pointers valid; erasing the entry does not.
class FakePowerups : public PowerupCatalog {
 public:
  std::map<PropType, Facts> facts;
  const Facts* GetPowerup(PropType t) const override {
    auto it = facts.find(t);
    return it == facts.end() ? nullptr : &it->second;
  }
};

// Clamps the day to the table: with three rewards, day 7 gives the third and day -1 the first.
class FakeDailyRewards : public DailyWordRewardTable {
 public:
  std::vector<DailyWordReward> rewards;
  std::optional<DailyWordReward> GetRewardForDay(int dayIndex) const override {
    // Must come before the clamp, whose upper bound would be -1 for an empty table, below its
    // lower bound of 0.
    if (rewards.empty()) return std::nullopt;
    return rewards[static_cast<size_t>(std::clamp<int>(dayIndex, 0, static_cast<int>(rewards.size()) - 1))];
  }
};

// Builds the time by adding durations to midnight, so large values carry over: an hour of 25 means
// 01:00 on the next day.
inline Timestamp Utc(int y, unsigned m, unsigned d, int h = 0, int mi = 0, int s = 0) {
  using namespace std::chrono;
  return sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

// A profile with every saved field away from its default, and texts that
// hold the separators of the save's list forms.
inline ProfileState FullyPopulated() {
  using C = Characters::CharacterType;
  using H = Helmets::HelmType;
  ProfileState s = ProfileState::New(Utc(2024, 2, 29, 23, 59, 58));
  s.amountOfCoins = 123456;
  s.amountOfKeys = 77;
  s.highestScore = 9'876'543;
  s.weeklyHighestScore = 45'000;
  s.currentTaskSet = 12;
  s.currentTaskProgress = std::vector<int>{3, 0, 250};
  s.taskCompletedSum = 13;
  // The cast comes before the subtraction, so the values are signed and start below zero: -3, 4,
  // 11 and so on.
  for (size_t i = 0; i < s.achievementProgress.size(); ++i) s.achievementProgress[i] = static_cast<int>(i * 7) - 3;
  for (size_t i = 0; i < s.collectedCharacterTokens.size(); ++i) s.collectedCharacterTokens[i] = static_cast<int>(i * 11);
  Achieves single;
  single.type = AchieveType::Scores2;
  single.aim = 50000;
  single.currentGoal = 32000;
  single.achieveDes = "Score 50,000; in one run (100% focus)";
  single.degree = 1;
  single.rewardType = "diamond";
  single.rewardNum = 5;
  single.singleRun = true;
  single.complete = 0;
  // Starts as a copy, so the aim, progress, degree and reward amount not set below equal those of
  // the first task.
  Achieves summed = single;
  summed.type = AchieveType::CollectCoins1;
  summed.singleRun = false;
  summed.achieveDes = "Collect coins";
  summed.rewardType = "gold";
  summed.complete = 2;
  s.weeklyTasks = {single, summed};
  // The second skill's text already contains %2C, the percent form of a comma. Decoding it once
  // too often would turn it into a comma and show up as a difference.
  s.doubleSkills = {DoubleSkill(DoubleSkillType::Shield, true, "Shield, then; sprint", true, "Always"),
                    DoubleSkill(DoubleSkillType::AddGems, false, "Gems", false, "Complete 21 missions, %2C")};
  s.stats[static_cast<size_t>(Stat::TaskCompleted)] = 40;
  s.stats[static_cast<size_t>(Stat::PickupPowerup)] = 1234;
  s.stats[static_cast<size_t>(Stat::WordyWeekendChallengesCompleted)] = -2;
  s.currentCharacter = static_cast<int>(C::juniper);
  s.currentHelmet = H::frost;
  s.previousHelmet = H::miner;
  s.charactersSeen = {{C::rowan, true}, {C::ember, false}};
  s.helmetsSeen = {{H::normal, true}, {H::crystal, true}};
  s.helmetUnlocked = {{H::frost, true}, {H::miner, false}};
  s.characterThemesUnlocked = {{C::maple, {1, 2}}, {C::quarry, {3}}};
  // The second entry has a key but an empty set, which is not the same as having no entry.
  s.characterThemesSeen = {{C::maple, {1}}, {C::sleet, {}}};
  s.lastSelectedThemes = {{C::maple, 2}, {C::flint, 0}};
  s.helmetUserData.SetThemeOwned(H::frost, HelmetThemes::ThemeIdentifier::frostAurora);
  s.helmetUserData.SetThemeActive(H::frost, HelmetThemes::ThemeIdentifier::frostAurora, true);
  s.helmetUserData.SetThemeSeen(H::ghost, HelmetThemes::ThemeIdentifier::ghostMist, true);
  // Comes after the three setters, so the flag ends up false whatever they did to it.
  s.helmetUserData.SetIsDirty(false);
  s.upgradeAmounts[PropType::helmet] = 9;
  s.upgradeAmounts[PropType::scorebooster] = 2;
  s.upgradeTiers[PropType::shield] = 4;
  s.upgradeTiers[PropType::ChargeEnergy] = 1;
  s.amountOfMiniChestesOpened = 3;
  s.amountOfChestesOpened = 8;
  s.amountOfSuperChestesOpened = 2;
  s.hasReceivedFirstMBKey = true;
  s.hasReceivedFirstSMBKey = true;
  CelebrationReward box;
  box.CelebrationRewardOrigin = CelebrationRewardOrigin::SuperChest;
  box.rewardType = CelebrationRewardType::powerup;
  box.amount = 2;
  box.powerupType = PropType::headstart2000;
  box.helmType = H::rocket;
  box.helmPower = Helmet::HelmAbility::Glider;
  // Odd and far above 2^53, so a detour through a double would lose the last digits.
  box.Uid = 638'400'000'000'000'123;
  CelebrationReward unlock;
  unlock.CelebrationRewardOrigin = CelebrationRewardOrigin::CharacterUnlock;
  unlock.rewardType = CelebrationRewardType::character;
  unlock.characterType = C::birch;
  unlock.characterThemeIndex = 1;
  unlock.Uid = 42;
  unlock.score = -1;
  s.pendingRewards = {box, unlock};
  // 127 is the longest text whose length fits in one byte of seven-bit groups; the 128 characters
  // of lastVersionRated need two.
  s.dailyWord = std::string(127, 'W');
  // Bits 0 and 2 are set and bit 1 is clear, so the mask has a gap.
  s.dailyWordUnlockedMask = common::IntMask(0x5);
  s.dailyWordExpireTime = Utc(2025, 1, 1, 0, 0, 1);
  s.dailyWordPayedOut = true;
  s.dailyWordInRow = 4;
  s.dailyWordLastPayoutDayOfYear = 366;
  s.tutorialCompleted = true;
  s.hasDoubleCoins = true;
  s.firstRain = false;
  s.isSaveMePopupEnabled = false;  // differs from the tutorial flag, which is its default
  s.numberOfRuns = 321;
  s.numberOfRunsSinceLastGuideline = 3;
  s.hasShownHelmetPopup = true;
  s.hasShownHelmetCustmoizationPopup = true;
  s.hasShownKeysPopup = true;
  s.hasShownTask1Popup = true;
  s.hasShownTask2Popup = true;
  s.hasShownPlayerMenuPopup = true;
  s.hasShownTurboHeadstartIntroductionPopup = true;
  s.shouldShowHelmetPopup = true;
  s.shouldShowTask1Popup = true;
  s.shouldShowTask2Popup = true;
  s.shouldShowPlayerMenuPopup = true;
  s.shouldShowDuelsBreadcrumb = false;
  s.numberOfBreadCrumbsShownOnFrontPage = 6;
  s.neverAskForRating = true;
  s.lastVersionRated = std::string(128, 'v');
  s.remoteNotificationsEnabled = false;
  s.firstInstallDate = Utc(2019, 12, 31, 13, 14, 15);
  s.lastShowWatchVideoPopupDate = Utc(2024, 2, 29, 8, 0, 0);
  s.dailyInterstitialsExpireTime = Utc(2024, 3, 1, 0, 0, 0);
  s.hourlyInterstitialsExpireTime = Utc(2024, 3, 1, 1, 0, 0);
  s.numberOfInterstitialsPerDay = 7;
  s.numberOfInterstitialsPerHour = 2;
  s.topRunData.playerName = "Jo, the \"Runner\"; 2nd";
  s.topRunData.country = "NO";
  s.topRunData.weekstring = "202409";
  s.topRunData.hasGoldMedal = 1;
  s.topRunData.hasSliverMedal = 2;
  s.topRunData.hasBronzeMedal = 3;
  s.pendingTopRun = {{"Ann, B", 3, 1500, "SE"}, {"Kim;K", 10, 99, "N%2CO"}};
  s.lastCharacterSentToServer = 5;
  s.lastCharacterThemeSentToServer = 2;
  // Too large for 32 bits, so a narrowing on the way to the file or back would change it.
  s.lastEventID = 9'000'000'000'001;
  s.lastEventItemID = "event-item=7";
  s.lastPlayDate = "2024-02-29";
  s.unreportedGames = 4;
  s.unreportedGamesTimestamp = 638'448'000'000'000'000;
  return s;
}

}  // namespace profile_test
