// The player profile: everything the player keeps between runs and between
// launches. One instance for the application, created on first use, which
// loads the save file. Changes only mark it dirty; it reaches the disk when
// a caller asks through SaveIfDirty (and when the application quits).
#pragma once

#include "engine/BackgroundWriter.h"
#include "engine/Event.h"
#include "profile/ProfileKey.h"
#include "profile/ProfileLinks.h"
#include "profile/ProfileState.h"
#include "profile/ProfileStore.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// A saved field with a plain getter and a setter that marks the profile dirty.
#define PLAYERINFO_FIELD(Type, name, Setter) \
  Type name() const { return s_.name; }      \
  void Setter(Type value) {                  \
    s_.name = value;                         \
    dirty_ = true;                           \
  }

class PlayerInfo {
 public:
  using Key = ProfileKey;
  using CharacterType = Characters::CharacterType;
  using HelmType = Helmets::HelmType;

  // The application's profile (created, and loaded, on first use).
  static PlayerInfo& Instance();

  // Loads from the running engine's data folder with the shipped salt, and
  // saves when the application quits.
  PlayerInfo();
  // Loads from the given storage (tools, tests, benchmarks).
  explicit PlayerInfo(ProfileStorage storage);
  ~PlayerInfo();
  PlayerInfo(const PlayerInfo&) = delete;
  PlayerInfo& operator=(const PlayerInfo&) = delete;

  // What the profile asks of later catalogues and managers; attach them when they load.
  ProfileLinks links;
  // "Now" in UTC; tests replace it to cross midnights and years.
  std::function<Timestamp()> nowUtc = timestamp::NowUtc;

  // ---- Currencies and records ----
  int amountOfCoins() const { return s_.amountOfCoins; }
  // Stores max(0, value), capped at the largest int, marks dirty and raises onCoinsChanged.
  void SetAmountOfCoins(int64_t value);
  // Adds (or, negative, spends) without ever wrapping around.
  void AddCoins(int64_t delta) { SetAmountOfCoins(static_cast<int64_t>(s_.amountOfCoins) + delta); }
  int amountOfKeys() const { return s_.amountOfKeys; }
  void SetAmountOfKeys(int64_t value);
  void AddKeys(int64_t delta) { SetAmountOfKeys(static_cast<int64_t>(s_.amountOfKeys) + delta); }
  // Banks what a finished run earned and saves at once, so a crash or a
  // closed app on the game-over screen does not lose the run's coins.
  bool BankRunCurrency(int coins, int gems);

  int highestScore() const { return s_.highestScore; }
  // Called with every finished run's score: keeps the best and queues the
  // score for the weekly ranking (not above 10,000,000).
  void SetHighestScore(int score);
  int weeklyHighestScore() const { return s_.weeklyHighestScore; }
  int weeklyPendingScore() const { return weeklyPendingScore_; }
  // The ranking confirmed a push: fold the pending score into the weekly best.
  void SetWeeklyHighestScore();
  void ResetWeeklyHighestScore(int score);
  void ResetHighestScoreTo(int score);
  int highestMeters() const { return highestMeters_; }
  void SetHighestMeters(int meters) { highestMeters_ = meters; }

  // ---- Score multiplier ----
  // Mission set + 1, clamped to 1..30.
  int rawMultiplier() const;
  // rawMultiplier, + 5 with the score booster, doubled under double score.
  int scoreMultiplier() const;
  bool doubleScore() const { return doubleScore_; }
  void SetDoubleScore(bool on);
  // The run statistics tell the profile whether this run's score booster is
  // on, then call TriggerOnScoreMultiplierChanged.
  bool scoreBoosterActivated() const { return scoreBoosterActivated_; }
  void SetScoreBoosterActivated(bool on) { scoreBoosterActivated_ = on; }
  void TriggerOnScoreMultiplierChanged() { onScoreMultiplierChanged.Raise(); }
  bool IsNewUser() const { return rawMultiplier() < 2; }

  // ---- Missions ----
  int currentTaskSet() const { return s_.currentTaskSet; }
  const std::optional<std::vector<int>>& currentTaskProgress() const { return s_.currentTaskProgress; }
  void InitCurrentTaskSet(int taskSet, int taskCount, bool resetProgress);
  int GetCurrentTaskProgress(int task) const;
  void SetCurrentTaskProgress(int task, int progress);
  // False when already at or past target; otherwise +1 and whether it now equals target.
  bool IncrementCurrentTaskProgress(int task, int target);
  // 0 means "not computed yet": the first read stores currentTaskSet + 1.
  int taskCompletedSum();
  void SetTaskCompletedSum(int value);
  int lastTaskCompleted() const { return lastTaskCompleted_; }
  void SetLastTaskCompleted(int task) { lastTaskCompleted_ = task; }
  const std::vector<int>& achievementProgress() const { return s_.achievementProgress; }
  void SetAchievementProgress(int index, int value);

  // The weekly tasks. The property keeps its long-standing spelling, CurrentWeeklyTaks.
  const std::vector<Achieves>& CurrentWeeklyTaks() const { return s_.weeklyTasks; }
  void SetCurrentWeeklyTaks(std::vector<Achieves> tasks);
  // Changes the tasks in place (progress reports) and marks the profile dirty.
  void ModifyWeeklyTasks(const std::function<void(std::vector<Achieves>&)>& change);
  const std::vector<DoubleSkill>& DoubleSkills() const { return s_.doubleSkills; }
  void SetDoubleSkills(std::vector<DoubleSkill> skills);
  void ModifyDoubleSkills(const std::function<void(std::vector<DoubleSkill>&)>& change);

  Statistics& stats() { return stats_; }
  const Statistics& stats() const { return stats_; }

  // ---- Characters, outfits and helmets ----
  // The runner a run is played with: while one is tried for a run, that one,
  // in the tried outfit. Like a helmet's try it is never saved and never
  // marks the profile dirty, so a save made during the tried run (a lost
  // focus, a closed window) still writes the player's own runner.
  int currentCharacter() const { return triedCharacter_ ? triedCharacter_->character : s_.currentCharacter; }
  int chosenCharacter() const { return s_.currentCharacter; }
  void SetCurrentCharacter(int value) {
    s_.currentCharacter = value;
    dirty_ = true;
  }
  void TryCharacter(int character, int outfit) { triedCharacter_ = CharacterTry{character, outfit}; }
  void EndCharacterTry() { triedCharacter_.reset(); }
  bool isTryingCharacter() const { return triedCharacter_.has_value(); }
  // The helmet a run wears: while one is tried for a run, that one. A try is
  // never saved and never marks the profile dirty, so a save made during the
  // tried run (a lost focus, the run's end) still writes the chosen helmet.
  HelmType currentHelmet() const { return triedHelmet_.value_or(s_.currentHelmet); }
  HelmType chosenHelmet() const { return s_.currentHelmet; }
  // A choice made here replaces a newer build's helmet kept from the load.
  void SetCurrentHelmet(HelmType value);
  void TryHelmet(HelmType helmet) { triedHelmet_ = helmet; }
  void EndHelmetTry() { triedHelmet_.reset(); }
  bool isTryingHelmet() const { return triedHelmet_.has_value(); }
  HelmType previousHelmet() const { return s_.previousHelmet; }
  void SetPreviousHelmet(HelmType value);

  int GetCollectedSymbols(CharacterType character) const;
  void CollectSymbol(CharacterType character, int amount);
  void DecreaseSymbol(CharacterType character, int amount);
  const std::vector<int>& collectedCharacterTokens() const { return s_.collectedCharacterTokens; }
  // Owned: free in the catalogue, or tokens at least its price. Unknown
  // without the catalogue, which counts as not owned.
  bool IsCollectionComplete(CharacterType character) const;
  bool IsSymbolUseful(CharacterType character) const;

  void UnlockTheme(CharacterType character, int index);
  void ThemeSeen(CharacterType character, int index);
  bool IsThemeUnlockedForCharacter(CharacterType character, int index) const;
  bool IsThemeSeenForCharacter(CharacterType character, int index) const;
  void SetLastSelectedTheme(CharacterType character, int index);
  int GetIndexForLastSelectedTheme(CharacterType character) const;
  int currentThemeIndex() const;
  void SetCurrentThemeIndex(int index);
  int HasThemeUnlockedForCharactersNum() const;
  const std::map<CharacterType, std::vector<int>>& characterThemesUnlocked() const {
    return s_.characterThemesUnlocked;
  }
  bool IsCharacterSeen(CharacterType character) const;
  void SetCharacterSeen(CharacterType character, bool seen);

  void UnlockTheme(HelmType helmet, HelmetThemes::ThemeIdentifier theme);
  void UnlockHelmet(HelmType helmet);
  void LockHelm(HelmType helmet);
  void MarkHelmetAsSeen(HelmType helmet);
  bool IsHelmetSeen(HelmType helmet) const;
  // The saved unlock status; the catalogue adds the always-unlocked ones.
  bool IsHelmetUnlocked(HelmType helmet) const;
  const std::map<HelmType, bool>& helmetUnlockStatus() const { return s_.helmetUnlocked; }
  // The helmet customisation record keeps its own dirty flag.
  ::HelmetUserData& HelmetUserData() { return s_.helmetUserData; }

  // ---- Consumables and upgrades ----
  // 0 for a kind that is not a consumable (and nothing is added for it).
  int GetUpgradeAmount(PropType type) const;
  void IncreaseUpgradeAmount(PropType type, int amount);
  // Spends one; refused (false) when the stock is below 1 or the kind is not a consumable.
  bool UseUpgrade(PropType type);
  int GetCurrentTier(PropType type) const;
  void IncreasePowerupTier(PropType type);
  bool IsConsumable(PropType type) const { return s_.upgradeAmounts.count(type) != 0; }
  bool IsTiered(PropType type) const { return s_.upgradeTiers.count(type) != 0; }
  const std::map<PropType, int>& upgradeAmounts() const { return s_.upgradeAmounts; }
  const std::map<PropType, int>& upgradeTiers() const { return s_.upgradeTiers; }
  float GetPowerupDuration(PropType type) const;
  float GetPowerupSpeed(PropType type) const;
  float GetPowerupLandSpeed(PropType type) const;
  float doubleScoreMultiplierDuration() const { return GetPowerupDuration(PropType::doubleMultiplier); }
  float GetHelmCoolDown() const { return 5.0f; }
  void AddSaveGemToUnlock();

  // ---- Mystery boxes and rewards ----
  PLAYERINFO_FIELD(int, amountOfMiniChestesOpened, SetAmountOfMiniChestesOpened)
  PLAYERINFO_FIELD(int, amountOfChestesOpened, SetAmountOfChestesOpened)
  PLAYERINFO_FIELD(int, amountOfSuperChestesOpened, SetAmountOfSuperChestesOpened)
  PLAYERINFO_FIELD(bool, hasReceivedFirstMBKey, SetHasReceivedFirstMBKey)
  PLAYERINFO_FIELD(bool, hasReceivedFirstSMBKey, SetHasReceivedFirstSMBKey)
  const std::vector<CelebrationReward>& pendingRewards() const { return s_.pendingRewards; }
  const std::optional<CelebrationReward>& lastAddedReward() const { return lastAddedReward_; }
  void AddPendingReward(const CelebrationReward& reward);
  void RemovePendingReward(const CelebrationReward& reward);
  bool willShowSMBAfterDailyChallenge() const { return willShowSMBAfterDailyChallenge_; }
  void SetWillShowSMBAfterDailyChallenge(bool on) { willShowSMBAfterDailyChallenge_ = on; }

  // ---- Daily word ----
  const std::string& dailyWord() const { return s_.dailyWord; }
  common::IntMask dailyWordUnlockedMask() const { return s_.dailyWordUnlockedMask; }
  Timestamp dailyWordExpireTime() const { return s_.dailyWordExpireTime; }
  bool dailyWordPayedOut() const { return s_.dailyWordPayedOut; }
  int dailyWordInRow() const { return s_.dailyWordInRow; }
  int dailyWordLastPayoutDayOfYear() const { return s_.dailyWordLastPayoutDayOfYear; }
  // Words longer than the 32 letters the mask holds are refused.
  void InitDailyWord(const std::string& word, int64_t secondsLeft);
  // Seconds until the word expires (negative once it has).
  double dailyWordTimeLeft() const;
  // The first letter not yet collected; '\0' when none is left.
  char GetNewDailyLetter() const;
  bool isDailyWordComplete() const;
  int GetDailyWordDaysInARow(bool& mostRecentIsToday) const;
  void CheckIfWeShouldRemoveProgressForDailyQuestInRow();
  void PickedupLetter(char letter);

  // ---- Hints, flags and counters ----
  PLAYERINFO_FIELD(bool, tutorialCompleted, SetTutorialCompleted)
  PLAYERINFO_FIELD(bool, hasDoubleCoins, SetHasDoubleCoins)
  PLAYERINFO_FIELD(bool, firstRain, SetFirstRain)
  PLAYERINFO_FIELD(bool, isSaveMePopupEnabled, SetIsSaveMePopupEnabled)
  PLAYERINFO_FIELD(int, numberOfRuns, SetNumberOfRuns)
  PLAYERINFO_FIELD(int, numberOfRunsSinceLastGuideline, SetNumberOfRunsSinceLastGuideline)
  PLAYERINFO_FIELD(bool, hasShownHelmetPopup, SetHasShownHelmetPopup)
  PLAYERINFO_FIELD(bool, hasShownHelmetCustmoizationPopup, SetHasShownHelmetCustmoizationPopup)
  PLAYERINFO_FIELD(bool, hasShownKeysPopup, SetHasShownKeysPopup)
  PLAYERINFO_FIELD(bool, hasShownTask1Popup, SetHasShownTask1Popup)
  PLAYERINFO_FIELD(bool, hasShownTask2Popup, SetHasShownTask2Popup)
  PLAYERINFO_FIELD(bool, hasShownPlayerMenuPopup, SetHasShownPlayerMenuPopup)
  PLAYERINFO_FIELD(bool, hasShownTurboHeadstartIntroductionPopup, SetHasShownTurboHeadstartIntroductionPopup)
  PLAYERINFO_FIELD(bool, shouldShowHelmetPopup, SetShouldShowHelmetPopup)
  PLAYERINFO_FIELD(bool, shouldShowTask1Popup, SetShouldShowTask1Popup)
  PLAYERINFO_FIELD(bool, shouldShowTask2Popup, SetShouldShowTask2Popup)
  PLAYERINFO_FIELD(bool, shouldShowPlayerMenuPopup, SetShouldShowPlayerMenuPopup)
  PLAYERINFO_FIELD(bool, shouldShowDuelsBreadcrumb, SetShouldShowDuelsBreadcrumb)
  PLAYERINFO_FIELD(int, numberOfBreadCrumbsShownOnFrontPage, SetNumberOfBreadCrumbsShownOnFrontPage)
  PLAYERINFO_FIELD(bool, neverAskForRating, SetNeverAskForRating)
  PLAYERINFO_FIELD(bool, remoteNotificationsEnabled, SetRemoteNotificationsEnabled)
  PLAYERINFO_FIELD(Timestamp, firstInstallDate, SetFirstInstallDate)
  PLAYERINFO_FIELD(Timestamp, lastShowWatchVideoPopupDate, SetLastShowWatchVideoPopupDate)
  const std::string& lastVersionRated() const { return s_.lastVersionRated; }
  void SetLastVersionRated(const std::string& version);

  void RunCompleted();
  void BreadCrumbShownOnFrontPage();

  // ---- Advertisement pacing (expiry times, UTC) ----
  Timestamp dailyInterstitialsTimeLeft() const { return s_.dailyInterstitialsExpireTime; }
  void SetDailyInterstitialsTimeLeft(Timestamp expiry);
  Timestamp hourlyInterstitialsTimeLeft() const { return s_.hourlyInterstitialsExpireTime; }
  void SetHourlyInterstitialsTimeLeft(Timestamp expiry);
  PLAYERINFO_FIELD(int, numberOfInterstitialsPerDay, SetNumberOfInterstitialsPerDay)
  PLAYERINFO_FIELD(int, numberOfInterstitialsPerHour, SetNumberOfInterstitialsPerHour)

  // ---- Ranking and server bookkeeping ----
  // Change it in place, then call TopRunDataHasChanged (which saves).
  ::TopRunData& TopRunData() { return s_.topRunData; }
  void TopRunDataHasChanged();
  const std::vector<TopRun>& pendingTopRun() const { return s_.pendingTopRun; }
  void SetPendingTopRun(std::vector<TopRun> runs);
  int lastCharacterSentToServer() const { return s_.lastCharacterSentToServer; }
  int lastCharacterThemeSentToServer() const { return s_.lastCharacterThemeSentToServer; }
  void SetLastCharacterSentToServer(int character, int theme);
  PLAYERINFO_FIELD(int64_t, lastEventID, SetLastEventID)
  const std::string& lastEventItemID() const { return s_.lastEventItemID; }
  void SetLastEventItemID(const std::string& id);
  const std::string& lastPlayDate() const { return s_.lastPlayDate; }
  void SetLastPlayDate(const std::string& date);
  int unreportedGames() const { return s_.unreportedGames; }
  int64_t unreportedGamesTimestamp() const { return s_.unreportedGamesTimestamp; }
  int IncrementUnreportedGames();
  void ClearUnreportedGames();

  // ---- Persistence ----
  // Writes the profile; false (logged, still dirty) when no copy became durable.
  bool Save();
  // Saves when something changed. Off the frame (see SaveOffFrame) the save
  // is handed to the writer thread: false until it is durable, and the
  // profile is dirty again if the writer fails.
  bool SaveIfDirty();
  // From now on SaveIfDirty writes on this thread instead of the caller's;
  // nullptr writes at once again. The game session sets it.
  void SaveOffFrame(engine::BackgroundWriter* writer);
  // Waits for the save under way, if any, and takes its answer.
  void FinishSaves();
  int savesInFlight() const { return savesInFlight_; }
  // Why this session's progress is not saved; empty while saving works.
  std::string savingRefused() const;
  // Replaces every field from the save file, or starts a new profile.
  void Load();
  // A new player's profile; it stays dirty until the next save.
  void InitNew();
  bool isDirty() const { return dirty_; }
  bool hasUnsavedChanges() const { return dirty_ || stats_.changed() || s_.helmetUserData.IsDirty(); }
  std::string GetSavePath() const { return store_.GetSavePath(); }
  bool TryGetLoadPaths(std::string& path, std::string& externalPath) const;
  const ProfileStore::LoadReport& lastLoad() const { return lastLoad_; }
  const ProfileStore& store() const { return store_; }

  // The saved fields as they would be written (with the live statistics).
  ProfileState Snapshot() const;
  // Replaces every saved field (tests, tools); marks the profile dirty.
  void Restore(const ProfileState& state);

  // ---- Events ----
  engine::Event<> onCoinsChanged;
  engine::Event<> onKeysChanged;
  engine::Event<> onScoreMultiplierChanged;
  engine::Event<CharacterType> OnCharacterOutfitUnlocked;
  engine::Event<CharacterType> OnSymbolCollected;
  engine::Event<HelmType> OnHelmUnlocked;
  engine::Event<> OnPickedUpLetter;
  engine::Event<> OnDailyWordInRowChanged;
  engine::Event<> onPowerupAmountChanged;
  // Saving became refused for this session (the reason is savingRefused()).
  engine::Event<> onSavingRefused;

 private:
  void Adopt(ProfileState state);
  bool ValidCharacter(CharacterType character, const char* caller) const;
  bool ValidHelmet(HelmType helmet, const char* caller) const;
  int* TokenSlot(CharacterType character);
  void PayDailyWordReward();

  void SaveInBackground();
  void Saved(bool durable);
  void NoteRefusal(const std::string& refused);

  std::optional<HelmType> triedHelmet_;
  struct CharacterTry {
    int character = 0;
    int outfit = 0;
  };
  std::optional<CharacterTry> triedCharacter_;
  ProfileStore store_;  // the writer thread's while a save is in flight
  engine::BackgroundWriter* writer_ = nullptr;
  int savesInFlight_ = 0;
  struct WriteAnswer {
    int64_t saveCounter = 0;
    std::string saved;  // the line that says what reached the disk
    std::string error;
    std::string refused;
  };
  mutable std::mutex answerMutex_;
  WriteAnswer answer_;  // the last finished write's, under answerMutex_
  std::string refused_;
  ProfileState s_;
  Statistics stats_;
  bool dirty_ = false;
  ProfileStore::LoadReport lastLoad_;

  // Runtime state, never saved.
  int weeklyPendingScore_ = 0;
  int highestMeters_ = 0;
  int lastTaskCompleted_ = -1;
  bool doubleScore_ = false;
  bool scoreBoosterActivated_ = false;
  bool willShowSMBAfterDailyChallenge_ = false;
  std::optional<CelebrationReward> lastAddedReward_;
  bool reportedNoStorage_ = false;
  engine::Subscription quitSubscription_;
};

#undef PLAYERINFO_FIELD

// The digest salt from the shipped settings ("Settings/SaveFormat"); empty
// (logged, without the value) when it is missing or malformed.
namespace engine {
class Resources;
}
std::string LoadSaveSalt(const engine::Resources& resources);
