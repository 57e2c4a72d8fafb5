/*
 * Keeps the player's profile in s_ and moves it to and from the disk. A change is made in s_ and
 * marked in dirty_; at a save point SaveIfDirty either writes at once or hands a snapshot to the
 * background writer, whose answer returns through Saved. Run statistics live in stats_ and join
 * the state in Snapshot. Facts about characters, power-ups and rewards come through links, which
 * may be unset. Both ways of saving share one store, so FinishSaves has to come before a direct
 * save, a change of writer and destruction.
 */
#include "profile/PlayerInfo.h"

#include "common/EnumNames.h"
#include "common/SingleInstance.h"
#include "engine/Engine.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>

namespace {

// Sums are made in 64 bits and then cut to the range of int, so a counter at INT_MAX stays there
// when 1 is added instead of overflowing.
int Saturate(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }
// The same for amounts that may not go below zero: 30 less 50 gives 0.
int ClampToBalance(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, INT_MAX)); }

bool IsChestOrigin(CelebrationRewardOrigin o) {
  return o == CelebrationRewardOrigin::Chest || o == CelebrationRewardOrigin::SuperChest ||
         o == CelebrationRewardOrigin::ChestMini;
}

// Without an engine or a data folder the storage stays blank; the salt is read only when there is
// a folder to save in.
ProfileStorage StorageOfCurrentEngine() {
  ProfileStorage storage;
  if (engine::Engine* e = engine::Engine::CurrentOrNull()) {
    storage.dataDir = e->options().dataDir;
    if (!storage.dataDir.empty()) storage.salt = LoadSaveSalt(e->resources());
  }
  return storage;
}

// Said only once the save is on the disk, with the totals it holds: a crash
// after this line keeps at least these.
std::string SavedLine(const ProfileState& state) {
  return "Profile saved (save " + std::to_string(state.saveCounter) + ": " + std::to_string(state.numberOfRuns) +
         " runs, " + std::to_string(state.amountOfCoins) + " coins, best " + std::to_string(state.highestScore) + ")";
}

}  // namespace

// The salt is a setting rather than a constant in the code, but it is not a
// secret worth the name: it ships with every copy of the game. The digest it
// seeds guards against accidental damage (a torn write, a failing card), not
// against a player who wants to edit the save. Never log its value.
std::string LoadSaveSalt(const engine::Resources& resources) {
  auto text = resources.TryLoadText("Settings/SaveFormat");
  if (!text) {
    engine::Log::Error("Settings/SaveFormat is missing; the save file cannot be checked.");
    return {};
  }
  auto doc = nlohmann::json::parse(*text, nullptr, false);
  auto it = doc.is_object() ? doc.find("saveSalt") : doc.end();
  if (!doc.is_object() || it == doc.end() || !it->is_string() || it->get<std::string>().empty()) {
    engine::Log::Error("Settings/SaveFormat has no \"saveSalt\"; the save file cannot be checked.");
    return {};
  }
  return it->get<std::string>();
}

PlayerInfo& PlayerInfo::Instance() { return common::Service<PlayerInfo>(); }

// The constructor delegated to has loaded the profile by the time the quit handler is added, so
// the handler works on a complete profile.
PlayerInfo::PlayerInfo() : PlayerInfo(StorageOfCurrentEngine()) {
  // Closing the window must not lose what was earned since the last save point.
  if (engine::Engine* e = engine::Engine::CurrentOrNull())
    quitSubscription_ = e->onApplicationQuit.Add([this] {
      // Saves in flight are finished first, because one that fails marks the profile as changed
      // again in Saved and the test after this has to see that.
      FinishSaves();
      if (hasUnsavedChanges()) Save();
    });
}

PlayerInfo::PlayerInfo(ProfileStorage storage) : store_(std::move(storage)) {
  // A fresh state must be in place before Load: when nothing can be loaded, InitNew takes the keys
  // of the stock and tier tables and the save number from it.
  s_ = ProfileState::New(nowUtc());
  Load();
}

PlayerInfo::~PlayerInfo() {
  // A save in flight uses the store and answers here.
  FinishSaves();
}

// ---- Currencies and records ------------------------------------------------

void PlayerInfo::SetAmountOfCoins(int64_t value) {
  // A negative value is stored as 0. The event is raised even when the balance stays the same.
  s_.amountOfCoins = ClampToBalance(value);
  dirty_ = true;
  onCoinsChanged.Raise();
}

void PlayerInfo::SetAmountOfKeys(int64_t value) {
  s_.amountOfKeys = ClampToBalance(value);
  dirty_ = true;
  onKeysChanged.Raise();
}

// Both amounts are credited before the one save, so coins and gems of a run go into the same
// snapshot. With a background writer, false can simply mean that the save has been queued.
bool PlayerInfo::BankRunCurrency(int coins, int gems) {
  if (coins != 0) AddCoins(coins);
  if (gems != 0) AddKeys(gems);
  return SaveIfDirty();
}

// The record only rises here, while the pending weekly score is replaced by each score up to
// 10,000,000, even a lower one. A score of 12,000,000 can become the record but is neither kept
// for the week nor pushed.
void PlayerInfo::SetHighestScore(int score) {
  if (score > s_.highestScore) {
    s_.highestScore = score;
    dirty_ = true;
  }
  if (score > 10'000'000) return;  // never submitted to the ranking
  weeklyPendingScore_ = score;
  dirty_ = true;
  if (links.hooks.pushScore) links.hooks.pushScore(score);
}

// Moves the pending score into the weekly record if it is higher and then clears it, so that it is
// counted once.
void PlayerInfo::SetWeeklyHighestScore() {
  if (weeklyPendingScore_ > s_.weeklyHighestScore) {
    s_.weeklyHighestScore = weeklyPendingScore_;
    dirty_ = true;
  }
  weeklyPendingScore_ = 0;
}

void PlayerInfo::ResetWeeklyHighestScore(int score) {
  if (s_.weeklyHighestScore == score) return;
  s_.weeklyHighestScore = score;
  dirty_ = true;
}

// Unlike SetHighestScore this may lower the record, and it neither touches the pending weekly
// score nor pushes anything.
void PlayerInfo::ResetHighestScoreTo(int score) {
  if (s_.highestScore == score) return;
  s_.highestScore = score;
  dirty_ = true;
}

// ---- Score multiplier --------------------------------------------------------

int PlayerInfo::rawMultiplier() const { return std::clamp(Saturate(int64_t{s_.currentTaskSet} + 1), 1, 30); }

// The limit of 30 applies to the raw multiplier, before booster and doubling. Set 9 gives 10, with
// the booster 15, doubled 30; the highest possible result is (30 + 5) * 2 = 70.
int PlayerInfo::scoreMultiplier() const {
  int m = rawMultiplier() + (scoreBoosterActivated_ ? 5 : 0);
  return doubleScore_ ? m * 2 : m;
}

// The flag is kept outside s_ and is not part of the save, so a change raises the event without
// marking the profile.
void PlayerInfo::SetDoubleScore(bool on) {
  if (doubleScore_ == on) return;
  doubleScore_ = on;
  onScoreMultiplierChanged.Raise();
}

// ---- Missions ------------------------------------------------------------------

void PlayerInfo::InitCurrentTaskSet(int taskSet, int taskCount, bool resetProgress) {
  // Naming the set that is already current does nothing, even when resetProgress is true.
  if (taskSet == s_.currentTaskSet) return;
  s_.currentTaskSet = taskSet;
  // Without resetProgress the old list stays with its old length, whatever taskCount says.
  if (resetProgress) s_.currentTaskProgress = std::vector<int>(static_cast<size_t>(std::max(0, taskCount)), 0);
  dirty_ = true;
  // The raw multiplier is the set number plus one, so a new set changes the score multiplier as
  // well.
  onScoreMultiplierChanged.Raise();
}

// The progress list itself may be absent. Reading then gives 0, as it does for a mission outside
// the list, while the two writers below log an error.
int PlayerInfo::GetCurrentTaskProgress(int task) const {
  const auto& p = s_.currentTaskProgress;
  if (!p || task < 0 || static_cast<size_t>(task) >= p->size()) return 0;
  return (*p)[static_cast<size_t>(task)];
}

void PlayerInfo::SetCurrentTaskProgress(int task, int progress) {
  auto& p = s_.currentTaskProgress;
  if (!p || task < 0 || static_cast<size_t>(task) >= p->size()) {
    engine::Log::Error("SetCurrentTaskProgress: mission " + std::to_string(task) + " is not in the current set");
    return;
  }
  int& slot = (*p)[static_cast<size_t>(task)];
  if (slot == progress) return;
  slot = progress;
  dirty_ = true;
}

bool PlayerInfo::IncrementCurrentTaskProgress(int task, int target) {
  int progress = GetCurrentTaskProgress(task);
  // Progress stops at the target, so true is returned once, on the step that reaches it: with a
  // target of 3, going from 2 to 3 returns true and the next call returns false.
  if (progress >= target) return false;
  auto& p = s_.currentTaskProgress;
  if (!p || task < 0 || static_cast<size_t>(task) >= p->size()) {
    engine::Log::Error("IncrementCurrentTaskProgress: mission " + std::to_string(task) + " is not in the current set");
    return false;
  }
  (*p)[static_cast<size_t>(task)] = progress + 1;
  dirty_ = true;
  return progress + 1 == target;
}

// Zero stands for "not counted yet". The count is then derived from the current set, so set 4
// gives 5, and it is stored so that later calls return it as it is.
int PlayerInfo::taskCompletedSum() {
  if (s_.taskCompletedSum == 0) {
    s_.taskCompletedSum = Saturate(int64_t{s_.currentTaskSet} + 1);
    // The computed count is saved like any other change.
    if (s_.taskCompletedSum != 0) dirty_ = true;
  }
  return s_.taskCompletedSum;
}

void PlayerInfo::SetTaskCompletedSum(int value) {
  if (s_.taskCompletedSum == value) return;
  s_.taskCompletedSum = value;
  dirty_ = true;
}

void PlayerInfo::SetAchievementProgress(int index, int value) {
  if (index < 0 || static_cast<size_t>(index) >= s_.achievementProgress.size()) {
    engine::Log::Error("SetAchievementProgress: slot " + std::to_string(index) + " does not exist");
    return;
  }
  s_.achievementProgress[static_cast<size_t>(index)] = value;
  dirty_ = true;
}

void PlayerInfo::SetCurrentHelmet(HelmType value) {
  s_.currentHelmet = value;
  // The part kept under this key belongs to the value just replaced and must not outlive it.
  s_.keptParts.erase(ProfileKey::CurrentHoverboard);
  dirty_ = true;
}

void PlayerInfo::SetPreviousHelmet(HelmType value) {
  s_.previousHelmet = value;
  s_.keptParts.erase(ProfileKey::PreviousHoverboard);
  dirty_ = true;
}

void PlayerInfo::SetCurrentWeeklyTaks(std::vector<Achieves> tasks) {
  s_.weeklyTasks = std::move(tasks);
  // A new list is a new week's (or a refresh): a newer build's tasks kept
  // from the old list belong to the list it replaced.
  s_.keptParts.erase(ProfileKey::WeeklyTasks);
  dirty_ = true;
}

// The caller edits the list in place. Nothing is compared afterwards, so the profile is marked
// even if the call changed nothing, and parts kept for the weekly tasks stay, unlike in
// SetCurrentWeeklyTaks.
void PlayerInfo::ModifyWeeklyTasks(const std::function<void(std::vector<Achieves>&)>& change) {
  change(s_.weeklyTasks);
  dirty_ = true;
}

void PlayerInfo::SetDoubleSkills(std::vector<DoubleSkill> skills) {
  s_.doubleSkills = std::move(skills);
  dirty_ = true;
}

void PlayerInfo::ModifyDoubleSkills(const std::function<void(std::vector<DoubleSkill>&)>& change) {
  change(s_.doubleSkills);
  dirty_ = true;
}

// ---- Characters ----------------------------------------------------------------

bool PlayerInfo::ValidCharacter(CharacterType character, const char* caller) const {
  // The length of the token list is the bound for every character argument checked here. Calling
  // this first also keeps the maps indexed by character from gaining an entry for a bad value.
  auto i = static_cast<int>(character);
  if (i >= 0 && static_cast<size_t>(i) < s_.collectedCharacterTokens.size()) return true;
  engine::Log::Error(std::string(caller) + ": character " + std::to_string(i) + " does not exist");
  return false;
}

// Does no range check of its own, so ValidCharacter has to pass first.
int* PlayerInfo::TokenSlot(CharacterType character) {
  return &s_.collectedCharacterTokens[static_cast<size_t>(character)];
}

int PlayerInfo::GetCollectedSymbols(CharacterType character) const {
  auto i = static_cast<int>(character);
  if (i < 0 || static_cast<size_t>(i) >= s_.collectedCharacterTokens.size()) return 0;
  return s_.collectedCharacterTokens[static_cast<size_t>(i)];
}

void PlayerInfo::CollectSymbol(CharacterType character, int amount) {
  if (!ValidCharacter(character, "CollectSymbol")) return;
  int* slot = TokenSlot(character);
  *slot = Saturate(int64_t{*slot} + amount);
  dirty_ = true;
  OnSymbolCollected.Raise(character);
}

// Takes away at most what is there: 10 from 4 leaves 0. Unlike CollectSymbol it raises no event.
void PlayerInfo::DecreaseSymbol(CharacterType character, int amount) {
  if (!ValidCharacter(character, "DecreaseSymbol")) return;
  int* slot = TokenSlot(character);
  *slot = ClampToBalance(int64_t{*slot} - amount);
  dirty_ = true;
}

bool PlayerInfo::IsCollectionComplete(CharacterType character) const {
  if (!links.characters) return false;
  auto facts = links.characters->GetCharacter(character);
  if (!facts) return false;
  // A free character is complete whatever its price and token count; for the others the tokens
  // must reach the price.
  if (facts->unlockType == Characters::UnlockType::free) return true;
  return GetCollectedSymbols(character) >= facts->Price;
}

bool PlayerInfo::IsSymbolUseful(CharacterType character) const {
  if (!links.characters) return false;
  auto facts = links.characters->GetCharacter(character);
  // Tokens stop being useful exactly at the price: with a price of 50, one more is useful at 49
  // and not at 50.
  return facts && GetCollectedSymbols(character) < facts->Price;
}

void PlayerInfo::UnlockTheme(CharacterType character, int index) {
  if (!ValidCharacter(character, "UnlockTheme") || index < 0) return;
  auto& list = s_.characterThemesUnlocked[character];
  // A theme already in the list ends the call here, so the list holds no duplicates and the event
  // is raised once for each theme.
  if (std::find(list.begin(), list.end(), index) != list.end()) return;
  list.push_back(index);
  dirty_ = true;
  OnCharacterOutfitUnlocked.Raise(character);
}

void PlayerInfo::ThemeSeen(CharacterType character, int index) {
  if (!ValidCharacter(character, "ThemeSeen") || index < 0) return;
  auto& list = s_.characterThemesSeen[character];
  if (std::find(list.begin(), list.end(), index) != list.end()) return;
  list.push_back(index);
  dirty_ = true;
}

bool PlayerInfo::IsThemeUnlockedForCharacter(CharacterType character, int index) const {
  // Index 0 counts as unlocked without being stored; the list holds only the other themes.
  if (index == 0) return true;
  auto it = s_.characterThemesUnlocked.find(character);
  return it != s_.characterThemesUnlocked.end() && std::find(it->second.begin(), it->second.end(), index) != it->second.end();
}

bool PlayerInfo::IsThemeSeenForCharacter(CharacterType character, int index) const {
  if (index == 0) return true;
  auto it = s_.characterThemesSeen.find(character);
  return it != s_.characterThemesSeen.end() && std::find(it->second.begin(), it->second.end(), index) != it->second.end();
}

// The index is stored without asking whether that theme exists or is unlocked.
// GetIndexForLastSelectedTheme compares it with the number of themes when it is read.
void PlayerInfo::SetLastSelectedTheme(CharacterType character, int index) {
  if (!ValidCharacter(character, "SetLastSelectedTheme") || index < 0) return;
  s_.lastSelectedThemes[character] = index;
  dirty_ = true;
}

int PlayerInfo::GetIndexForLastSelectedTheme(CharacterType character) const {
  auto it = s_.lastSelectedThemes.find(character);
  if (it == s_.lastSelectedThemes.end() || !links.characters) return 0;
  auto facts = links.characters->GetCharacter(character);
  // Valid custom themes run from 1 to customThemeCount. With three of them a stored 3 stands and a
  // stored 4 reads as 0; the stored choice itself is left alone.
  if (!facts || facts->customThemeCount <= 0 || it->second > facts->customThemeCount) return 0;
  return it->second;
}

int PlayerInfo::currentThemeIndex() const {
  // The outfit of a character being tried takes precedence, without altering the saved selection.
  if (triedCharacter_) return triedCharacter_->outfit;
  return GetIndexForLastSelectedTheme(static_cast<CharacterType>(s_.currentCharacter));
}

void PlayerInfo::SetCurrentThemeIndex(int index) {
  SetLastSelectedTheme(static_cast<CharacterType>(s_.currentCharacter), index);
}

// Adds the unlocked themes to the characters whose collection is complete: three themes and two
// such characters give 5. Without the character link only the themes count. RunCompleted uses the
// sum to decide on the player menu hint.
int PlayerInfo::HasThemeUnlockedForCharactersNum() const {
  int64_t n = 0;
  for (const auto& [_, list] : s_.characterThemesUnlocked) n += static_cast<int64_t>(list.size());
  for (size_t i = 0; i < kCharacterTokenCount; ++i) {
    auto c = static_cast<CharacterType>(i);
    if (c != CharacterType::none && IsCollectionComplete(c)) ++n;
  }
  return Saturate(n);
}

bool PlayerInfo::IsCharacterSeen(CharacterType character) const {
  auto it = s_.charactersSeen.find(character);
  return it != s_.charactersSeen.end() && it->second;
}

void PlayerInfo::SetCharacterSeen(CharacterType character, bool seen) {
  if (!ValidCharacter(character, "SetCharacterSeen")) return;
  s_.charactersSeen[character] = seen;
  dirty_ = true;
}

// ---- Helmets ----------------------------------------------------------------

void PlayerInfo::UnlockTheme(HelmType helmet, HelmetThemes::ThemeIdentifier theme) {
  s_.helmetUserData.SetThemeOwned(helmet, theme);
}

bool PlayerInfo::ValidHelmet(HelmType helmet, const char* caller) const {
  // Helmets are kept in maps, so there is no list length to test against; a value counts as valid
  // when the enum has a name for it.
  if (common::IsNamedEnum(helmet)) return true;
  engine::Log::Error(std::string(caller) + ": helmet " + std::to_string(static_cast<int>(helmet)) + " does not exist");
  return false;
}

void PlayerInfo::UnlockHelmet(HelmType helmet) {
  if (!ValidHelmet(helmet, "UnlockHelmet")) return;
  s_.helmetUnlocked[helmet] = true;
  OnHelmUnlocked.Raise(helmet);
  dirty_ = true;
}

// Only an existing entry is switched off. A helmet without one already reads as locked, so nothing
// is added and nothing needs saving.
void PlayerInfo::LockHelm(HelmType helmet) {
  auto it = s_.helmetUnlocked.find(helmet);
  if (it == s_.helmetUnlocked.end()) return;
  it->second = false;
  dirty_ = true;
}

void PlayerInfo::MarkHelmetAsSeen(HelmType helmet) {
  if (!ValidHelmet(helmet, "MarkHelmetAsSeen")) return;
  s_.helmetsSeen[helmet] = true;
  dirty_ = true;
}

bool PlayerInfo::IsHelmetSeen(HelmType helmet) const {
  auto it = s_.helmetsSeen.find(helmet);
  return it != s_.helmetsSeen.end() && it->second;
}

bool PlayerInfo::IsHelmetUnlocked(HelmType helmet) const {
  auto it = s_.helmetUnlocked.find(helmet);
  return it != s_.helmetUnlocked.end() && it->second;
}

// ---- Consumables and upgrades ----------------------------------------------

int PlayerInfo::GetUpgradeAmount(PropType type) const {
  auto it = s_.upgradeAmounts.find(type);
  return it == s_.upgradeAmounts.end() ? 0 : it->second;
}

void PlayerInfo::IncreaseUpgradeAmount(PropType type, int amount) {
  auto it = s_.upgradeAmounts.find(type);
  // The keys of this table decide which kinds can be stocked. A missing key is refused rather than
  // created, because a new key would make the kind a consumable from then on.
  if (it == s_.upgradeAmounts.end()) {
    engine::Log::Error("Trying to increase upgrade amount for a non-consumable");
    return;
  }
  it->second = Saturate(int64_t{it->second} + amount);
  dirty_ = true;
  onPowerupAmountChanged.Raise();
}

// Takes one from the stock and returns whether there was one to take. A kind without a stock
// returns false silently; an empty stock also logs a warning.
bool PlayerInfo::UseUpgrade(PropType type) {
  auto it = s_.upgradeAmounts.find(type);
  if (it == s_.upgradeAmounts.end()) return false;
  if (it->second < 1) {
    engine::Log::Warning("UseUpgrade: no " + std::string(common::EnumName(type)) + " left to use");
    return false;
  }
  --it->second;
  dirty_ = true;
  onPowerupAmountChanged.Raise();
  return true;
}

int PlayerInfo::GetCurrentTier(PropType type) const {
  auto it = s_.upgradeTiers.find(type);
  return it == s_.upgradeTiers.end() ? 0 : it->second;
}

// There is no upper limit here. A level beyond the catalogue's list is met in GetPowerupDuration,
// which falls back to the last duration.
void PlayerInfo::IncreasePowerupTier(PropType type) {
  auto it = s_.upgradeTiers.find(type);
  if (it == s_.upgradeTiers.end()) {
    engine::Log::Error("Trying to increase tier for a non-tiered upgrade");
    return;
  }
  it->second = Saturate(int64_t{it->second} + 1);
  dirty_ = true;
}

float PlayerInfo::GetPowerupDuration(PropType type) const {
  const PowerupCatalog::Facts* facts = links.powerups ? links.powerups->GetPowerup(type) : nullptr;
  if (!facts || facts->durations.empty()) return 0.0f;
  // Levels count from 0: with durations 10, 12.5 and 15, level 1 lasts 12.5, and level 5 is logged
  // and lasts 15.
  int tier = GetCurrentTier(type);
  if (tier < 0 || static_cast<size_t>(tier) >= facts->durations.size()) {
    // A catalogue with fewer levels than the player bought: the best level it has.
    engine::Log::Error("The power-up catalogue has no duration for " + std::string(common::EnumName(type)) +
                       " at level " + std::to_string(tier));
    return tier < 0 ? facts->durations.front() : facts->durations.back();
  }
  return facts->durations[static_cast<size_t>(tier)];
}

float PlayerInfo::GetPowerupSpeed(PropType type) const {
  const PowerupCatalog::Facts* facts = links.powerups ? links.powerups->GetPowerup(type) : nullptr;
  return facts ? facts->speed : 0.0f;
}

float PlayerInfo::GetPowerupLandSpeed(PropType type) const {
  const PowerupCatalog::Facts* facts = links.powerups ? links.powerups->GetPowerup(type) : nullptr;
  return facts ? facts->landSpeed : 0.0f;
}

void PlayerInfo::AddSaveGemToUnlock() { AddKeys(1); }

// ---- Rewards ----------------------------------------------------------------

void PlayerInfo::AddPendingReward(const CelebrationReward& reward) {
  // Set before the test for duplicates, so it also names a reward that was already waiting in the
  // list.
  lastAddedReward_ = reward;
  auto& list = s_.pendingRewards;
  if (std::any_of(list.begin(), list.end(), [&](const CelebrationReward& r) { return r.Uid == reward.Uid; })) return;
  // Chest rewards go to the front and the others to the end: adding a chest to a list of two coin
  // rewards makes the chest the first of three.
  if (IsChestOrigin(reward.CelebrationRewardOrigin))
    list.insert(list.begin(), reward);
  else
    list.push_back(reward);
  dirty_ = true;
}

void PlayerInfo::RemovePendingReward(const CelebrationReward& reward) {
  auto& list = s_.pendingRewards;
  auto it = std::find_if(list.begin(), list.end(), [&](const CelebrationReward& r) { return r.Uid == reward.Uid; });
  // When no Uid matches, a reward of origin Chest or SuperChest takes the first waiting one of the
  // same origin instead. ChestMini has no such fallback.
  for (auto origin : {CelebrationRewardOrigin::Chest, CelebrationRewardOrigin::SuperChest}) {
    if (it == list.end() && reward.CelebrationRewardOrigin == origin)
      it = std::find_if(list.begin(), list.end(),
                        [&](const CelebrationReward& r) { return r.CelebrationRewardOrigin == origin; });
  }
  if (it == list.end()) return;
  // Compared with the entry found, which after the fallback may have another Uid than the
  // argument. This has to come before the erase, which invalidates the iterator.
  if (lastAddedReward_ && lastAddedReward_->Uid == it->Uid) lastAddedReward_.reset();
  list.erase(it);
  dirty_ = true;
}

// ---- Daily word ---------------------------------------------------------------

void PlayerInfo::InitDailyWord(const std::string& word, int64_t secondsLeft) {
  // Found letters are tracked as bits of a 32-bit mask, one for each position in the word.
  if (word.size() > 32) {
    engine::Log::Warning("The daily word has more letters than can be tracked; it is ignored");
    return;
  }
  // Receiving the same word again keeps the letters found and the payout mark, so a refresh can
  // neither undo progress nor pay twice.
  if (word != s_.dailyWord) {
    s_.dailyWord = word;
    s_.dailyWordUnlockedMask = common::IntMask();
    s_.dailyWordPayedOut = false;
    dirty_ = true;
  }
  // A word lives for about a day; anything beyond a year is not a lifetime we
  // could have been sent on purpose.
  constexpr int64_t kYear = 366 * 24 * 3600;
  Timestamp expiry = nowUtc() + std::chrono::seconds(std::clamp<int64_t>(secondsLeft, -kYear, kYear));
  if (expiry != s_.dailyWordExpireTime) {
    s_.dailyWordExpireTime = expiry;
    dirty_ = true;
  }
  if (links.hooks.updateDailyLetter) links.hooks.updateDailyLetter();
}

// Negative once the word has expired.
double PlayerInfo::dailyWordTimeLeft() const {
  return static_cast<double>((s_.dailyWordExpireTime - nowUtc()).count());
}

// Returns the first letter still to be found, in the order of the word: with only the C of "CAT"
// found it is 'A'. A null character means that none is left or that there is no word.
char PlayerInfo::GetNewDailyLetter() const {
  for (size_t i = 0; i < s_.dailyWord.size() && i < 32; ++i)
    if (!s_.dailyWordUnlockedMask.Get(static_cast<int>(i))) return s_.dailyWord[i];
  return '\0';
}

bool PlayerInfo::isDailyWordComplete() const {
  size_t n = s_.dailyWord.size();
  if (n == 0 || n > 32) return false;
  // One bit is set for each letter, so three letters need the mask 7. A word of 32 letters is
  // handled apart because shifting a 32-bit value by 32 is undefined.
  uint32_t all = n == 32 ? 0xFFFFFFFFu : ((1u << n) - 1u);
  return static_cast<uint32_t>(s_.dailyWordUnlockedMask.value()) == all;
}

// Compares the day of the last payout with the day on which the current word expires. If that is
// day 120, a payout on day 120 counts as today's, one on 119 keeps the row alive and one on 118
// gives 0.
int PlayerInfo::GetDailyWordDaysInARow(bool& mostRecentIsToday) const {
  mostRecentIsToday = false;
  int d = timestamp::DayOfYear(s_.dailyWordExpireTime);
  int p = s_.dailyWordLastPayoutDayOfYear;
  if (p == d) {
    mostRecentIsToday = true;
    return s_.dailyWordInRow;
  }
  // Yesterday; on 1 January that is the last day of the year before, which
  // is day 366 after a leap year and day 365 otherwise.
  int lastDayOfPreviousYear = timestamp::IsLeapYear(timestamp::Year(s_.dailyWordExpireTime) - 1) ? 366 : 365;
  if ((d > 1 && p == d - 1) || (d == 1 && p == lastDayOfPreviousYear)) return s_.dailyWordInRow;
  return 0;
}

void PlayerInfo::CheckIfWeShouldRemoveProgressForDailyQuestInRow() {
  bool today = false;
  // Zero alone is not enough: a payout for the current day with a stored row of 0 also returns 0,
  // and then nothing must be removed.
  if (GetDailyWordDaysInARow(today) == 0 && !today && links.hooks.removeProgressForDailyQuestInRow)
    links.hooks.removeProgressForDailyQuestInRow();
}

void PlayerInfo::PickedupLetter(char letter) {
  for (size_t i = 0; i < s_.dailyWord.size() && i < 32; ++i) {
    // One pickup fills one position. In "BOOK" the first O sets position 1; the second O finds
    // that taken and sets position 2.
    if (s_.dailyWord[i] != letter || s_.dailyWordUnlockedMask.Get(static_cast<int>(i))) continue;
    s_.dailyWordUnlockedMask.Set(static_cast<int>(i), true);
    OnPickedUpLetter.Raise();
    dirty_ = true;
    break;
  }
  // The payout mark keeps further letters from paying for a completed word again.
  if (!isDailyWordComplete() || s_.dailyWordPayedOut) return;
  bool today = false;
  // The row has to be worked out before the payout day on the next line is overwritten; after that
  // the last payout would look like today's. A broken row gives 0 and so starts again at 1.
  s_.dailyWordInRow = Saturate(int64_t{GetDailyWordDaysInARow(today)} + 1);
  s_.dailyWordLastPayoutDayOfYear = timestamp::DayOfYear(s_.dailyWordExpireTime);
  OnDailyWordInRowChanged.Raise();
  if (links.hooks.reportDailyWordCompleted) links.hooks.reportDailyWordCompleted();
  PayDailyWordReward();
  s_.dailyWordPayedOut = true;
  dirty_ = true;
}

void PlayerInfo::PayDailyWordReward() {
  if (!links.dailyWordRewards) {
    engine::Log::Warning("The daily word was completed before its reward table was loaded; no reward was paid");
    return;
  }
  // The reward table counts days from 0, so the first day in a row asks for day 0. This relies on
  // dailyWordInRow having been raised before the call.
  auto reward = links.dailyWordRewards->GetRewardForDay(s_.dailyWordInRow - 1);
  if (!reward) return;
  switch (reward->type) {
    case DailyWordRewardType::Coins:
      if (reward->Amount < 1) return;
      AddCoins(reward->Amount);
      // The hook gets the new balance, not the amount of the reward.
      if (links.hooks.showDailyWordCoins) links.hooks.showDailyWordCoins(s_.amountOfCoins);
      return;
    case DailyWordRewardType::Keys:
      if (reward->Amount < 1) return;
      AddKeys(reward->Amount);
      if (links.hooks.showDailyWordKeys) links.hooks.showDailyWordKeys(s_.amountOfKeys);
      return;
    case DailyWordRewardType::Chest:
      // A chest is not entered in the profile here; the hook is handed its origin, SuperChest for
      // any mysteryBoxType other than 0.
      if (links.hooks.addBoxToUnlock)
        links.hooks.addBoxToUnlock(reward->mysteryBoxType != 0 ? CelebrationRewardOrigin::SuperChest
                                                               : CelebrationRewardOrigin::Chest);
      if (links.hooks.showDailyWordChest) links.hooks.showDailyWordChest();
      return;
  }
  engine::Log::Error("PlayerInfo Unhandled DailyWordRewardType: " + std::to_string(static_cast<int>(reward->type)));
}

// ---- Hints and counters ----------------------------------------------------------

void PlayerInfo::SetLastVersionRated(const std::string& version) {
  if (s_.lastVersionRated == version) return;
  s_.lastVersionRated = version;
  dirty_ = true;
}

void PlayerInfo::RunCompleted() {
  s_.numberOfRuns = Saturate(int64_t{s_.numberOfRuns} + 1);
  s_.numberOfRunsSinceLastGuideline = Saturate(int64_t{s_.numberOfRunsSinceLastGuideline} + 1);
  dirty_ = true;
  if (s_.numberOfRuns > 3 && !s_.isSaveMePopupEnabled) s_.isSaveMePopupEnabled = true;
  // The hints below are considered on every fifth run: the counter passes 4 when it reaches 5 and
  // starts again from 0.
  if (s_.numberOfRunsSinceLastGuideline <= 4) return;
  s_.numberOfRunsSinceLastGuideline = 0;
  if (!s_.hasShownTask1Popup) {
    // A raw multiplier below 5 means a mission set below 4. The return holds the player menu hint
    // back until the mission hint is settled.
    if (rawMultiplier() < 5) {
      s_.shouldShowTask1Popup = true;
      return;
    }
    // The player has got this far without the hint, so it is withdrawn and marked as shown, which
    // keeps it from being asked for again.
    s_.shouldShowTask1Popup = false;
    s_.hasShownTask1Popup = true;
  }
  if (!s_.hasShownPlayerMenuPopup) {
    // The same pattern for the player menu: fewer than two unlocked themes and characters together
    // ask for the hint, two or more settle it for good.
    if (HasThemeUnlockedForCharactersNum() < 2) {
      s_.shouldShowPlayerMenuPopup = true;
    } else {
      s_.shouldShowPlayerMenuPopup = false;
      s_.hasShownPlayerMenuPopup = true;
    }
  }
}

void PlayerInfo::BreadCrumbShownOnFrontPage() {
  s_.numberOfBreadCrumbsShownOnFrontPage = Saturate(int64_t{s_.numberOfBreadCrumbsShownOnFrontPage} + 1);
  dirty_ = true;
}

void PlayerInfo::SetDailyInterstitialsTimeLeft(Timestamp expiry) {
  if (s_.dailyInterstitialsExpireTime == expiry) return;
  s_.dailyInterstitialsExpireTime = expiry;
  dirty_ = true;
}

void PlayerInfo::SetHourlyInterstitialsTimeLeft(Timestamp expiry) {
  if (s_.hourlyInterstitialsExpireTime == expiry) return;
  s_.hourlyInterstitialsExpireTime = expiry;
  dirty_ = true;
}

// ---- Ranking ------------------------------------------------------------------

void PlayerInfo::TopRunDataHasChanged() {
  // The ranking data has been changed elsewhere, so the profile is marked without a comparison and
  // the save is started at once.
  dirty_ = true;
  SaveIfDirty();
}

void PlayerInfo::SetPendingTopRun(std::vector<TopRun> runs) {
  s_.pendingTopRun = std::move(runs);
  dirty_ = true;
}

void PlayerInfo::SetLastCharacterSentToServer(int character, int theme) {
  // Both values are compared, so a new theme on the same character still counts as a change.
  if (s_.lastCharacterSentToServer == character && s_.lastCharacterThemeSentToServer == theme) return;
  s_.lastCharacterSentToServer = character;
  s_.lastCharacterThemeSentToServer = theme;
  dirty_ = true;
}

void PlayerInfo::SetLastEventItemID(const std::string& id) {
  if (s_.lastEventItemID == id) return;
  s_.lastEventItemID = id;
  dirty_ = true;
}

void PlayerInfo::SetLastPlayDate(const std::string& date) {
  if (s_.lastPlayDate == date) return;
  s_.lastPlayDate = date;
  dirty_ = true;
}

int PlayerInfo::IncrementUnreportedGames() {
  // The time is taken only when counting starts from 0, so it dates the oldest game not yet
  // reported. ClearUnreportedGames can leave the old time in place because the next game
  // overwrites it.
  if (s_.unreportedGames == 0) s_.unreportedGamesTimestamp = timestamp::LocalNowTicks();
  s_.unreportedGames = Saturate(int64_t{s_.unreportedGames} + 1);
  dirty_ = true;
  return s_.unreportedGames;
}

void PlayerInfo::ClearUnreportedGames() {
  s_.unreportedGames = 0;
  dirty_ = true;
}

// ---- Persistence ----------------------------------------------------------------

ProfileState PlayerInfo::Snapshot() const {
  ProfileState copy = s_;
  // The live statistics are in stats_; the copy in s_ dates from the last Adopt and would save old
  // figures.
  copy.stats = stats_.values();
  return copy;
}

void PlayerInfo::Restore(const ProfileState& state) {
  Adopt(state);
  // The restored state did not come from the save file, so it still has to be written.
  dirty_ = true;
}

void PlayerInfo::Adopt(ProfileState state) {
  // The fixed arrays keep their sizes whatever the copy held.
  state.collectedCharacterTokens.resize(kCharacterTokenCount, 0);
  state.achievementProgress.resize(kAchievementSlots, 0);
  s_ = std::move(state);
  // Reads from s_, since state has been moved from by this point.
  stats_.Replace(s_.stats);
  onCoinsChanged.Raise();
  onKeysChanged.Raise();
}

bool PlayerInfo::Save() {
  if (!store_.hasStorage()) {
    if (!reportedNoStorage_) engine::Log::Info("No data folder: the profile is kept in memory only.");
    // Keeps the notice to one line per session, however many save points follow.
    reportedNoStorage_ = true;
    return false;
  }
  // A background save still under way uses the same store and holds an older snapshot, which must
  // not land on top of this one. Waiting also comes before the snapshot so that the snapshot can
  // include the save number brought back by Saved.
  FinishSaves();
  ProfileState state = Snapshot();
  std::string error;
  bool ok = store_.Save(state, error);
  // Noted before the result is looked at, so that a refusal is announced when the save fails and
  // cleared when one succeeds.
  NoteRefusal(store_.savingRefused());
  if (!ok) {
    engine::Log::Error("Error saving player info: " + error);
    return false;
  }
  // The store numbers the copy it was given, so the new number has to be carried back into the
  // live state.
  s_.saveCounter = state.saveCounter;
  dirty_ = false;
  engine::Log::Info(SavedLine(state));
  return true;
}

// True means that nothing is left to save. False means that a direct save failed or that the save
// has only been queued, with the outcome to come in Saved.
bool PlayerInfo::SaveIfDirty() {
  if (!hasUnsavedChanges()) return true;
  // Without storage this also goes through Save, which gives the notice about memory only and
  // returns false.
  if (!writer_ || !store_.hasStorage()) return Save();
  SaveInBackground();
  return false;
}

void PlayerInfo::SaveOffFrame(engine::BackgroundWriter* writer) {
  // Saves already posted belong to the old writer, and FinishSaves can flush that one only while
  // writer_ still points to it.
  FinishSaves();
  writer_ = writer;
}

void PlayerInfo::FinishSaves() {
  if (writer_ && savesInFlight_ > 0) writer_->Flush();
}

std::string PlayerInfo::savingRefused() const { return refused_; }

void PlayerInfo::NoteRefusal(const std::string& refused) {
  // The event is raised for a reason that differs from the last one. The same refusal at several
  // saves is announced once, and again only after it has cleared or changed in between.
  bool news = !refused.empty() && refused != refused_;
  refused_ = refused;
  if (news) onSavingRefused.Raise();
}

void PlayerInfo::SaveInBackground() {
  // The snapshot is this moment's profile; a change after it marks the
  // profile dirty again and goes into the next save.
  ProfileState state = Snapshot();
  // Cleared when the snapshot is handed over, not when the save is done; otherwise Saved would
  // wipe the mark of a change made while the file was being written.
  dirty_ = false;
  ++savesInFlight_;
  writer_->Post(
      "profile:" + store_.GetSavePath(),
      [this, state]() mutable {
        // The job owns its copy of the state, so the profile can go on changing meanwhile. The
        // store writes the new save number into that copy.
        std::string error;
        bool ok = store_.Save(state, error);
        std::lock_guard<std::mutex> lock(answerMutex_);
        // A failed save leaves the last good number standing, so Saved cannot adopt a number that
        // never reached the disk.
        answer_.saveCounter = ok ? state.saveCounter : answer_.saveCounter;
        if (ok) answer_.saved = SavedLine(state);
        answer_.error = ok ? std::string() : error;
        answer_.refused = store_.savingRefused();
        return ok;
      },
      [this](bool durable) { Saved(durable); });
}

void PlayerInfo::Saved(bool durable) {
  --savesInFlight_;
  WriteAnswer a;
  {
    // The answer is copied out under the lock, so the events and log lines below run without
    // holding it.
    std::lock_guard<std::mutex> lock(answerMutex_);
    a = answer_;
  }
  NoteRefusal(a.refused);
  if (!durable) {
    // Nothing reached the disk: keep the changes for the next save point.
    dirty_ = true;
    engine::Log::Error("Error saving player info: " + a.error);
    return;
  }
  // The number never goes back: if 8 is already known, an answer of 7 leaves it at 8.
  s_.saveCounter = std::max(s_.saveCounter, a.saveCounter);
  engine::Log::Info(a.saved);
}

void PlayerInfo::Load() {
  ProfileState loaded;
  lastLoad_ = store_.Load(loaded, nowUtc());
  // Set directly rather than through NoteRefusal, so loading does not raise onSavingRefused;
  // savingRefused() still gives the reason.
  refused_ = store_.savingRefused();
  // Every outcome other than Loaded starts a new profile, which InitNew marks for saving.
  if (lastLoad_.outcome != ProfileStore::Outcome::Loaded) {
    InitNew();
    return;
  }
  Adopt(std::move(loaded));
  // What was adopted is what the save holds, so there is nothing to write yet.
  dirty_ = false;
}

void PlayerInfo::InitNew() {
  ProfileState fresh = ProfileState::New(nowUtc());
  // A new profile keeps the keys its stock and tier tables already had.
  for (const auto& [type, _] : s_.upgradeAmounts) fresh.upgradeAmounts[type] = type == PropType::helmet ? 3 : 0;
  for (const auto& [type, _] : s_.upgradeTiers) fresh.upgradeTiers[type] = 0;
  // Numbering goes on from the last save this session knew of.
  fresh.saveCounter = s_.saveCounter;
  Adopt(std::move(fresh));
  // The reward remembered from the old profile does not exist in the new one.
  lastAddedReward_.reset();
  dirty_ = true;
}

bool PlayerInfo::TryGetLoadPaths(std::string& path, std::string& externalPath) const {
  path = GetSavePath();
  // Always left empty here; the result depends on the save path alone.
  externalPath.clear();
  return !path.empty();
}
