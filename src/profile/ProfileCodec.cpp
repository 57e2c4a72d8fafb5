/*
 * Turns a ProfileState into the bytes of one save copy and back. Encode fills a text table through
 * TableWriter, merges in what an earlier load could not interpret, then writes the version, that
 * table and the two upgrade tables. Decode reads the same parts in the same order through
 * TableReader, starting from a new player's state. Names and items it does not recognise travel in
 * the state's kept fields, which the next Encode writes out again. A key's format, separator and
 * integer width therefore have to agree on both sides.
 */
#include "profile/ProfileCodec.h"

#include "profile/ProfileKey.h"
#include "profile/SaveText.h"
#include "profile/Torvi/Common/FileUtil.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>

using Torvi::Common::ByteReader;
using Torvi::Common::ByteWriter;
using Torvi::Common::FileUtil;

namespace ProfileCodec {

namespace {

using Table = std::vector<std::pair<std::string, std::string>>;

// Drops the fraction toward zero and limits the result to the int32 range, because the reader
// takes these fields back with ParseInt. 3.9 gives "3", -2.7 gives "-2" and 3e9 gives
// "2147483647".
std::string WholeNumber(float v) {
  if (!(v == v)) return "0";  // NaN
  double t = std::trunc(static_cast<double>(v));
  // The limits are applied in double, where both are exact, and before the cast, since casting an
  // out-of-range value to int32_t is undefined. Infinities end up at the limits too.
  if (t > 2147483647.0) t = 2147483647.0;
  if (t < -2147483648.0) t = -2147483648.0;
  return std::to_string(static_cast<int32_t>(t));
}

// Collects entries in call order. It does not look for duplicates, so Encode must put each key at
// most once.
class TableWriter {
 public:
  // The entry is stored under the enumerator's name, so renaming a ProfileKey would make older
  // saves' entries unknown to the reader.
  void Put(ProfileKey key, std::string value) { table.emplace_back(std::string(common::EnumName(key)), std::move(value)); }
  // Takes 64 bits so that it also serves tick values and counters. The reader has to use Long for
  // those (UnreportedGamesTimestamp, LastEventID, SaveCounter), as its Int yields only an int.
  void Int(ProfileKey key, int64_t v) { Put(key, SaveText::FormatInt(v)); }
  void Bool(ProfileKey key, bool v) { Put(key, SaveText::FormatBool(v)); }
  void Time(ProfileKey key, Timestamp t) { Put(key, SaveText::FormatTimestamp(t)); }
  Table table;
};

// Values by key; names are matched ignoring case and unknown ones skipped.
class TableReader {
 public:
  // When a key occurs twice, also in different case, the later entry replaces the earlier one.
  // Unknown entries are all collected, in table order.
  explicit TableReader(const Table& table) {
    for (const auto& [name, value] : table) {
      if (auto key = common::ParseEnum<ProfileKey>(name, true))
        values_[*key] = &value;
      else
        unknown_.emplace_back(name, value);
    }
  }
  // The entries whose name is not a key, as they were.
  const Table& unknown() const { return unknown_; }
  // Null means that the key had no entry; an entry with empty text still gives a pointer. Callers
  // rely on this to tell absent from empty.
  const std::string* Find(ProfileKey key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : it->second;
  }
  // The fallback covers only a missing entry; a saved empty text is returned as empty.
  std::string Text(ProfileKey key, const std::string& fallback = {}) const {
    const std::string* v = Find(key);
    return v ? *v : fallback;
  }
  // The fallback serves both a missing entry and one whose text does not parse, so a bad single
  // number costs that value and not the whole load. Long, Bool and Time work the same way.
  int Int(ProfileKey key, int fallback) const {
    const std::string* v = Find(key);
    return v ? SaveText::ParseInt(*v).value_or(fallback) : fallback;
  }
  int64_t Long(ProfileKey key, int64_t fallback) const {
    const std::string* v = Find(key);
    return v ? SaveText::ParseLong(*v).value_or(fallback) : fallback;
  }
  bool Bool(ProfileKey key, bool fallback) const {
    const std::string* v = Find(key);
    return v ? SaveText::ParseBool(*v).value_or(fallback) : fallback;
  }
  Timestamp Time(ProfileKey key, Timestamp fallback) const {
    const std::string* v = Find(key);
    return v ? SaveText::ParseTimestamp(*v).value_or(fallback) : fallback;
  }

 private:
  // Points into the table passed to the constructor, which must outlive the reader and stay
  // unmodified. Decode holds both as locals.
  std::map<ProfileKey, const std::string*> values_;
  Table unknown_;
};

// Adds one warning per name, with `what` as the group: "helmet" and a name x give "helmet 'x' is
// not known; skipped".
void Warn(std::vector<std::string>& warnings, const std::string& what, const std::vector<std::string>& names) {
  for (const std::string& n : names) warnings.push_back(what + " '" + n + "' is not known; skipped");
}

// Reads an int list into a fixed-size array: every element is reset, then
// the loaded values are copied up to the shorter length. Slots past the end
// are a newer build's (more characters, more achievements): they go to
// `kept`, to follow this build's slots when saved. False when an element is
// not a number.
bool ReadFixedArray(const TableReader& in, ProfileKey key, std::vector<int>& array, std::string* kept) {
  const std::string* text = in.Find(key);
  std::fill(array.begin(), array.end(), 0);
  // A missing or empty entry is a valid list of zeros, not damage.
  if (!text || text->empty()) return true;
  auto list = SaveText::ParseIntList(*text);
  if (!list) return false;
  // With 41 slots and 38 saved values, slots 38 to 40 stay 0 from the fill above.
  for (size_t i = 0; i < array.size() && i < list->size(); ++i) array[i] = (*list)[i];
  // With 41 slots and 43 saved values, the values at 41 and 42 are kept. Encode puts them after
  // the 41 it writes, so they return to the same positions.
  for (size_t i = array.size(); i < list->size(); ++i) SaveText::Keep(kept, SaveText::FormatInt((*list)[i]), ',');
  return true;
}

// The separator of the list a key's kept entries join.
char KeptSeparator(ProfileKey key) {
  using K = ProfileKey;
  // A weekly task, for one, has commas between its own fields, so its items are parted by ';'. A
  // new key whose items are kept with ';' must be added here, or Encode would join them with ','.
  for (K listed : {K::CharacterThemesUnlocked, K::CharacterThemesSeen, K::PendingRewards, K::WeeklyTasks,
                   K::DoubleSkills, K::Stats, K::HoverboardCustomizationData})
    if (key == listed) return ';';
  return ',';
}

// The ranking record is a JSON object; members this build does not read are
// a newer build's, kept as one object's text.
std::string UnknownMembers(const std::string& json) {
  // With exceptions turned off, malformed text gives a discarded value, which is not an object and
  // so yields an empty result.
  auto j = nlohmann::json::parse(json, nullptr, false);
  if (!j.is_object()) return {};
  // A member newly read by this build has to be added here, or it would also be kept as unknown.
  static const char* const kKnown[] = {"playerName",     "country",       "weekstring",
                                       "hasGoldMedal",   "hasSliverMedal", "hasBronzeMedal"};
  for (const char* name : kKnown) j.erase(name);
  // Empty text stands for nothing to keep, and Decode later drops such entries. The replace
  // handler substitutes invalid UTF-8, where the default one would throw.
  return j.empty() ? std::string() : j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Adds the kept members to the freshly written record. {"a":1} with kept {"b":2} becomes
// {"a":1,"b":2}.
std::string WithMembers(const std::string& json, const std::string& members) {
  auto j = nlohmann::json::parse(json, nullptr, false);
  auto extra = nlohmann::json::parse(members, nullptr, false);
  // If either text is not an object the record goes out unchanged, so unusable kept text cannot
  // cost the player the current one.
  if (!j.is_object() || !extra.is_object()) return json;
  // A member already present wins over the kept one, since it holds the current value.
  for (auto it = extra.begin(); it != extra.end(); ++it)
    if (!j.contains(it.key())) j[it.key()] = it.value();
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Helmet customisation items naming a helmet this build does not know go to
// `kept` as they were; this build can never add an item for such a helmet,
// so writing them back cannot make a helmet appear twice.
std::string SplitOffUnknownHelmets(const std::string& text, std::string* kept) {
  std::string known;
  if (text.empty()) return known;
  for (const std::string& item : SaveText::Split(text, ';')) {
    size_t eq = item.find('=');
    // Only an item with a name before '=' can be judged unknown. One without '=' stays in the
    // known text and is left to HelmetUserData.
    if (eq != std::string::npos &&
        !common::ParseEnum<Helmets::HelmType>(std::string_view(item).substr(0, eq), true)) {
      SaveText::Keep(kept, item, ';');
      continue;
    }
    SaveText::Keep(&known, item, ';');
  }
  return known;
}

// Reads the start of the payload and leaves the reader just behind the value table, where Decode
// goes on with the upgrade tables. `version` may be null when the caller has no use for it.
std::optional<Table> ReadValueTable(ByteReader& r, std::optional<int32_t>* version) {
  auto v = r.ReadInt32();
  // Reported before the table is tried, so that Decode can tell a newer format from damage even
  // when the table cannot be read.
  if (version) *version = v;
  if (!v) return std::nullopt;
  return FileUtil::ReadStringStringDictionary(r);
}

}  // namespace

// ---- List forms ------------------------------------------------------------

std::string WeeklyTasksToText(const std::vector<Achieves>& tasks) {
  // Separators go between tasks only, and no tasks give empty text, which the reader turns back
  // into an empty list.
  std::string out;
  for (size_t i = 0; i < tasks.size(); ++i) {
    const Achieves& t = tasks[i];
    if (i) out += ';';
    // The field order is fixed by the indexes in WeeklyTasksFromText: 0 is the kind, 1 and 2 the
    // aim and progress, 8 the single-run flag. The two numbers lose their fraction, so a
    // currentGoal of 2.5 is loaded as 2. The two text fields are escaped because they share the
    // line with the separators.
    out += std::string(common::EnumName(t.type)) + "," + WholeNumber(t.aim) + "," + WholeNumber(t.currentGoal) + "," +
           SaveText::EscapeField(t.achieveDes) + "," + std::to_string(t.degree) + "," +
           SaveText::EscapeField(t.rewardType) + "," + std::to_string(t.rewardNum) + "," +
           std::to_string(t.complete) + "," + SaveText::FormatBool(t.singleRun);
  }
  return out;
}

// Each item is either taken whole or left out whole. All its fields are parsed before any is
// stored, so no half-read task reaches the list, and one bad item does not stop those after it.
std::vector<Achieves> WeeklyTasksFromText(const std::string& text, std::vector<std::string>& warnings,
                                          std::string* kept) {
  std::vector<Achieves> tasks;
  if (text.empty()) return tasks;
  for (const std::string& item : SaveText::Split(text, ';')) {
    // An empty item, as between two adjacent separators, holds nothing to restore, so it is
    // neither warned about nor kept.
    if (item.empty()) continue;
    std::vector<std::string> f = SaveText::Split(item, ',');
    // Eight fields, or nine when the single-run flag follows.
    if (f.size() != 8 && f.size() != 9) {
      warnings.push_back("a weekly task with " + std::to_string(f.size()) + " fields was skipped");
      SaveText::Keep(kept, item, ';');
      continue;
    }
    Achieves a;
    auto type = common::ParseEnum<AchieveType>(f[0]);
    auto aim = SaveText::ParseInt(f[1]);
    auto goal = SaveText::ParseInt(f[2]);
    auto degree = SaveText::ParseInt(f[4]);
    auto num = SaveText::ParseInt(f[6]);
    auto complete = SaveText::ParseInt(f[7]);
    // An eight-field item gets a definite false here, not an empty optional, so it passes the
    // check below. A ninth field that does not parse makes the whole item unreadable.
    auto single = f.size() == 9 ? SaveText::ParseBool(f[8]) : std::optional<bool>(false);
    if (!type) {
      warnings.push_back("weekly task kind '" + f[0] + "' is not known; skipped");
      SaveText::Keep(kept, item, ';');
      continue;
    }
    // These are optionals, so the test is for failed parsing; a value of 0 or a false flag passes.
    if (!aim || !goal || !degree || !num || !complete || !single) {
      warnings.push_back("a weekly task of kind '" + f[0] + "' has an unreadable number; skipped");
      SaveText::Keep(kept, item, ';');
      continue;
    }
    a.type = *type;
    a.aim = static_cast<float>(*aim);
    a.currentGoal = static_cast<float>(*goal);
    a.achieveDes = SaveText::UnescapeField(f[3]);
    a.degree = *degree;
    a.rewardType = SaveText::UnescapeField(f[5]);
    a.rewardNum = *num;
    a.complete = *complete;
    a.singleRun = *single;
    tasks.push_back(std::move(a));
  }
  return tasks;
}

// Each skill supplies its own item text; this adds just the separators that DoubleSkillsFromText
// splits at.
std::string DoubleSkillsToText(const std::vector<DoubleSkill>& skills) {
  std::string out;
  for (size_t i = 0; i < skills.size(); ++i) {
    if (i) out += ';';
    out += skills[i].ToFlatString();
  }
  return out;
}

std::vector<DoubleSkill> DoubleSkillsFromText(const std::string& text, std::vector<std::string>& warnings,
                                              std::string* kept) {
  std::vector<DoubleSkill> skills;
  if (text.empty()) return skills;
  for (const std::string& item : SaveText::Split(text, ';')) {
    if (item.empty()) continue;
    DoubleSkill skill;
    // The skill is added only if it reads completely; otherwise the raw item goes to `kept` and
    // the partly filled object is dropped.
    if (!skill.PopulateFromString(item)) {
      warnings.push_back("a double skill that is not a kind and four fields was skipped: '" + item + "'");
      SaveText::Keep(kept, item, ';');
      continue;
    }
    skills.push_back(std::move(skill));
  }
  return skills;
}

// ToString and PopulateFromString have to stay a matching pair, as this list is rebuilt from these
// texts. The order of the queue is preserved.
std::string PendingRewardsToText(const std::vector<CelebrationReward>& rewards) {
  std::string out;
  for (size_t i = 0; i < rewards.size(); ++i) {
    if (i) out += ';';
    out += rewards[i].ToString();
  }
  return out;
}

std::vector<CelebrationReward> PendingRewardsFromText(const std::string& text, std::vector<std::string>& warnings,
                                                      std::string* kept) {
  std::vector<CelebrationReward> rewards;
  if (text.empty()) return rewards;
  for (const std::string& item : SaveText::Split(text, ';')) {
    if (item.empty()) continue;
    CelebrationReward r;
    // One unreadable reward costs that reward only, not the whole queue.
    if (!r.PopulateFromString(item)) {
      warnings.push_back("pending reward '" + item + "' could not be read; skipped");
      SaveText::Keep(kept, item, ';');
      continue;
    }
    rewards.push_back(r);
  }
  return rewards;
}

// ---- Encoding ----------------------------------------------------------------

Bytes Encode(const ProfileState& s) {
  using K = ProfileKey;
  // Works in three steps: every field becomes a table entry, kept parts are merged into the
  // entries they belong to, and the result is written out. A field added here needs its
  // counterpart in Decode with the same key and type.
  TableWriter t;
  t.Int(K::AmountOfCoins, s.amountOfCoins);
  t.Int(K::HighestScore, s.highestScore);
  t.Put(K::DailyWord, s.dailyWord);
  t.Int(K::DailyWordUnlockMask, s.dailyWordUnlockedMask.value());
  t.Time(K::DailyWordExpireTime, s.dailyWordExpireTime);
  t.Bool(K::DailyWordPayedOut, s.dailyWordPayedOut);
  t.Int(K::CurrentCharacter, s.currentCharacter);
  t.Int(K::CurrentMissionSet, s.currentTaskSet);
  t.Int(K::AmountOfMysteryBoxesOpened, s.amountOfChestesOpened);
  t.Int(K::AmountOfSuperMysteryBoxesOpened, s.amountOfSuperChestesOpened);
  t.Bool(K::HasFirstMBKey, s.hasReceivedFirstMBKey);
  t.Bool(K::HasFirstSMBKey, s.hasReceivedFirstSMBKey);
  t.Bool(K::TutorialCompleted, s.tutorialCompleted);
  t.Put(K::PendingTopRunList, TopRunListAdapter::ToString(s.pendingTopRun));
  t.Put(K::TopRunData, s.topRunData.ToJson());
  t.Bool(K::DoubleCoins, s.hasDoubleCoins);
  t.Int(K::NumberOfRunsSinceLastGuideline, s.numberOfRunsSinceLastGuideline);
  t.Bool(K::HasShownHoverboardPopup, s.hasShownHelmetPopup);
  t.Int(K::WeeklyHighestScore, s.weeklyHighestScore);
  t.Bool(K::HasShownHoverboardCustomizationPopup, s.hasShownHelmetCustmoizationPopup);
  t.Bool(K::HasShownTurboHeadstartIntroductionPopup, s.hasShownTurboHeadstartIntroductionPopup);
  t.Bool(K::ShouldShowHoverboardPopup, s.shouldShowHelmetPopup);
  t.Bool(K::ShouldShowDuelsBreadcrumb, s.shouldShowDuelsBreadcrumb);
  t.Bool(K::HasShownMission1Popup, s.hasShownTask1Popup);
  t.Bool(K::ShouldShowMission1Popup, s.shouldShowTask1Popup);
  t.Bool(K::ShouldShownPlayerMenuPopup, s.shouldShowPlayerMenuPopup);
  t.Bool(K::HasShownPlayerMenuPopup, s.hasShownPlayerMenuPopup);
  t.Bool(K::HasShownMission2Popup, s.hasShownTask2Popup);
  t.Bool(K::ShouldShowMission2Popup, s.shouldShowTask2Popup);
  t.Bool(K::HasShownKeysPopup, s.hasShownKeysPopup);
  // An empty list would read back as "no progress yet", which is what it is.
  if (s.currentTaskSet >= 0 && s.currentTaskProgress && !s.currentTaskProgress->empty())
    t.Put(K::CurrentMissionSetProgress, SaveText::FormatIntList(*s.currentTaskProgress));
  // Always written at full array length; kept values from a longer list are joined on further
  // down.
  t.Put(K::CollectedCharacterTokens, SaveText::FormatIntList(s.collectedCharacterTokens));
  t.Put(K::AchievementProgress, SaveText::FormatIntList(s.achievementProgress));
  t.Int(K::DailyWordInRow, s.dailyWordInRow);
  t.Int(K::DailyWordLastPayoutDayOfYear, s.dailyWordLastPayoutDayOfYear);
  t.Int(K::MissionCompletedSum, s.taskCompletedSum);
  t.Put(K::HasHoverboardsBeenSeen, SaveText::FormatNameBoolMap(s.helmetsSeen));
  t.Put(K::UnlockedHoverboardTypes, SaveText::FormatNameBoolMap(s.helmetUnlocked));
  t.Put(K::CurrentHoverboard, std::string(common::EnumName(s.currentHelmet)));
  t.Put(K::PreviousHoverboard, std::string(common::EnumName(s.previousHelmet)));
  t.Int(K::BreadCrumbsShownOnFrontPage, s.numberOfBreadCrumbsShownOnFrontPage);
  t.Int(K::UnreportedGames, s.unreportedGames);
  // Stored as a plain number of ticks, unlike the Timestamp fields, so it is read back with Long
  // and not Time.
  t.Int(K::UnreportedGamesTimestamp, s.unreportedGamesTimestamp);
  t.Put(K::HasCharacterBeenSeen, SaveText::FormatNameBoolMap(s.charactersSeen));
  t.Bool(K::NeverAskForRating, s.neverAskForRating);
  t.Put(K::LastVersionRated, s.lastVersionRated);
  t.Int(K::AmountOfKeys, s.amountOfKeys);
  t.Put(K::LastPlayDate, s.lastPlayDate);
  t.Put(K::CharacterThemesUnlocked, SaveText::FormatNameIntListMap(s.characterThemesUnlocked));
  t.Put(K::CharacterLastSelectedThemes, SaveText::FormatNameIntMap(s.lastSelectedThemes));
  t.Put(K::CharacterThemesSeen, SaveText::FormatNameIntListMap(s.characterThemesSeen));
  t.Put(K::PendingRewards, PendingRewardsToText(s.pendingRewards));
  t.Put(K::WeeklyTasks, WeeklyTasksToText(s.weeklyTasks));
  t.Put(K::DoubleSkills, DoubleSkillsToText(s.doubleSkills));
  t.Bool(K::RemoteNotificationsEnabled, s.remoteNotificationsEnabled);
  t.Int(K::LastEventID, s.lastEventID);
  t.Put(K::LastEventItemID, s.lastEventItemID);
  t.Time(K::DailyInterstitialExpireTime, s.dailyInterstitialsExpireTime);
  t.Time(K::HourlyInterstitialExpireTime, s.hourlyInterstitialsExpireTime);
  t.Int(K::NumberOfInterstitialsPerDay, s.numberOfInterstitialsPerDay);
  t.Int(K::NumberOfInterstitialsPerHour, s.numberOfInterstitialsPerHour);
  t.Bool(K::IsSaveMePopupEnabled, s.isSaveMePopupEnabled);
  t.Int(K::NumberOfRuns, s.numberOfRuns);
  t.Int(K::LastCharacterSentToServer, s.lastCharacterSentToServer);
  t.Int(K::LastCharacterThemeSentToServer, s.lastCharacterThemeSentToServer);
  t.Bool(K::FirstRain, s.firstRain);
  t.Time(K::FirstInstallDate, s.firstInstallDate);
  t.Time(K::LastShowWatchVideoPopupDate, s.lastShowWatchVideoPopupDate);
  t.Put(K::Stats, Statistics::ToText(s.stats));
  t.Put(K::HoverboardCustomizationData, s.helmetUserData.UserDataToString());
  t.Int(K::AmountOfMiniMysteryBoxesOpened, s.amountOfMiniChestesOpened);
  t.Int(K::SaveCounter, s.saveCounter);
  // A newer build's entries go back as they came.
  for (auto& [name, value] : t.table) {
    auto key = common::ParseEnum<ProfileKey>(name);
    auto kept = key ? s.keptParts.find(*key) : s.keptParts.end();
    // Both a name that is no key and a key without kept text arrive here as end(), so one test
    // leaves either entry as written.
    if (kept == s.keptParts.end()) continue;
    // JSON cannot be joined with a separator as the lists are, so its members are merged.
    if (*key == K::TopRunData)
      value = WithMembers(value, kept->second);
    else if (*key == K::CurrentHoverboard || *key == K::PreviousHoverboard)
      value = kept->second;  // one name, not a list: the kept one stands for the default played
    else
      value = SaveText::WithKept(value, kept->second, KeptSeparator(*key));
  }
  // Appended after the merge loop, which handles this build's keys only. Names that Decode kept
  // are not ProfileKeys, so they cannot repeat an entry written above.
  for (const auto& entry : s.keptValues) t.table.push_back(entry);

  ByteWriter w(8192);
  // Comes first so that ReadVersion can judge a payload without reading further.
  w.WriteInt32(kFormatVersion);
  FileUtil::WriteStringStringDictionary(w, t.table);
  // Amounts precede tiers. Decode reads them by position, so swapping the two would load stocks as
  // tiers.
  FileUtil::WriteEnumIntDictionary(w, s.upgradeAmounts, s.keptAmounts);
  FileUtil::WriteEnumIntDictionary(w, s.upgradeTiers, s.keptTiers);
  return w.Take();
}

// ---- Decoding ----------------------------------------------------------------

std::optional<int32_t> ReadVersion(const Bytes& payload) {
  // Returns whatever number is there, including 0 or one above kFormatVersion; judging it is left
  // to the caller.
  ByteReader r(payload);
  return r.ReadInt32();
}

std::optional<int64_t> ReadSaveCounter(const Bytes& payload) {
  // The version is not compared with kFormatVersion here, so a higher one still gives a counter as
  // long as its table can be read in this form.
  ByteReader r(payload);
  auto table = ReadValueTable(r, nullptr);
  if (!table) return std::nullopt;
  std::optional<int64_t> counter;
  // Walks on after a match so that the last entry counts, as in TableReader. Without a readable
  // counter the result is empty, whereas Decode falls back to 0.
  for (const auto& [name, value] : *table)
    if (common::EqualsIgnoreCase(name, common::EnumName(ProfileKey::SaveCounter))) counter = SaveText::ParseLong(value);
  return counter;
}

Decoded Decode(const Bytes& payload, Timestamp now) {
  using K = ProfileKey;
  // The status starts as Damaged and becomes Ok only at the very end, so each early return reports
  // failure by itself. The state may then be half filled and is meaningful only with Ok.
  Decoded d;
  ByteReader r(payload);
  std::optional<int32_t> version;
  auto table = ReadValueTable(r, &version);
  // Tested before the table, because a newer format may lay it out differently. Version 2 with an
  // unreadable table is thus reported as NewerVersion, not as damage.
  if (version && *version > kFormatVersion) {
    d.status = Decoded::Status::NewerVersion;
    d.problem = "written by a newer version of the game (format " + std::to_string(*version) + ")";
    return d;
  }
  // Versions start at 1, so 0 and negative numbers count as unreadable.
  if (!version || *version < 1) {
    d.problem = "its format version cannot be read";
    return d;
  }
  if (!table) {
    d.problem = "its value table is damaged";
    return d;
  }

  ProfileState& s = d.state;
  // Gives a value to whatever the payload lacks; without a TopRunData entry, for example, the
  // fresh ranking record stays.
  s = ProfileState::New(now);
  TableReader in(*table);
  std::vector<std::string> unknown;

  // A negative balance is raised to 0, so a saved -50 loads as 0.
  s.amountOfCoins = std::max(0, in.Int(K::AmountOfCoins, 0));
  s.highestScore = in.Int(K::HighestScore, 0);
  s.dailyWord = in.Text(K::DailyWord);
  s.dailyWordUnlockedMask = common::IntMask(in.Int(K::DailyWordUnlockMask, 0));
  s.dailyWordExpireTime = in.Time(K::DailyWordExpireTime, now);
  s.dailyWordPayedOut = in.Bool(K::DailyWordPayedOut, false);
  s.currentCharacter = in.Int(K::CurrentCharacter, 0);
  s.currentTaskSet = in.Int(K::CurrentMissionSet, -1);
  s.amountOfChestesOpened = in.Int(K::AmountOfMysteryBoxesOpened, 0);
  s.amountOfSuperChestesOpened = in.Int(K::AmountOfSuperMysteryBoxesOpened, 0);
  s.hasReceivedFirstMBKey = in.Bool(K::HasFirstMBKey, false);
  s.hasReceivedFirstSMBKey = in.Bool(K::HasFirstSMBKey, false);
  s.tutorialCompleted = in.Bool(K::TutorialCompleted, false);
  s.pendingTopRun = TopRunListAdapter::FromString(in.Text(K::PendingTopRunList));
  if (const std::string* json = in.Find(K::TopRunData)) {
    s.topRunData.FromJson(*json);
    // May store empty text when there is nothing extra; the clean-up of keptParts below removes
    // it.
    s.keptParts[K::TopRunData] = UnknownMembers(*json);
  }
  s.hasDoubleCoins = in.Bool(K::DoubleCoins, false);
  s.numberOfRunsSinceLastGuideline = in.Int(K::NumberOfRunsSinceLastGuideline, 0);
  s.hasShownHelmetPopup = in.Bool(K::HasShownHoverboardPopup, false);
  s.weeklyHighestScore = in.Int(K::WeeklyHighestScore, 0);
  s.hasShownHelmetCustmoizationPopup = in.Bool(K::HasShownHoverboardCustomizationPopup, false);
  s.hasShownTurboHeadstartIntroductionPopup = in.Bool(K::HasShownTurboHeadstartIntroductionPopup, false);
  s.shouldShowHelmetPopup = in.Bool(K::ShouldShowHoverboardPopup, false);
  s.shouldShowDuelsBreadcrumb = in.Bool(K::ShouldShowDuelsBreadcrumb, false);
  s.hasShownTask1Popup = in.Bool(K::HasShownMission1Popup, false);
  s.shouldShowTask1Popup = in.Bool(K::ShouldShowMission1Popup, false);
  s.shouldShowPlayerMenuPopup = in.Bool(K::ShouldShownPlayerMenuPopup, false);
  s.hasShownPlayerMenuPopup = in.Bool(K::HasShownPlayerMenuPopup, false);
  s.hasShownTask2Popup = in.Bool(K::HasShownMission2Popup, false);
  s.shouldShowTask2Popup = in.Bool(K::ShouldShowMission2Popup, false);
  s.hasShownKeysPopup = in.Bool(K::HasShownKeysPopup, false);

  s.currentTaskProgress.reset();
  // Progress belongs to a set, and -1 means none, so text saved without a set is ignored. Missing
  // or empty text leaves the optional empty, meaning no progress yet. Text that does not parse
  // rejects the whole copy.
  if (s.currentTaskSet >= 0) {
    if (const std::string* text = in.Find(K::CurrentMissionSetProgress); text && !text->empty()) {
      s.currentTaskProgress = SaveText::ParseIntList(*text);
      if (!s.currentTaskProgress) {
        d.problem = "CurrentMissionSetProgress holds something that is not a number";
        return d;
      }
    }
  }
  // Creates the key's entry if needed and returns its address. Nodes of a std::map do not move, so
  // the address stays valid while other keys are inserted.
  auto kept = [&s](K key) { return &s.keptParts[key]; };
  if (!ReadFixedArray(in, K::CollectedCharacterTokens, s.collectedCharacterTokens, kept(K::CollectedCharacterTokens))) {
    d.problem = "CollectedCharacterTokens holds something that is not a number";
    return d;
  }
  if (!ReadFixedArray(in, K::AchievementProgress, s.achievementProgress, kept(K::AchievementProgress))) {
    d.problem = "AchievementProgress holds something that is not a number";
    return d;
  }
  s.dailyWordInRow = in.Int(K::DailyWordInRow, 0);
  s.dailyWordLastPayoutDayOfYear = in.Int(K::DailyWordLastPayoutDayOfYear, 0);
  s.taskCompletedSum = in.Int(K::MissionCompletedSum, 0);

  // One list collects the unknown names of a group of related maps and is cleared before the next
  // group, so that each warning carries the right label.
  unknown.clear();
  s.helmetsSeen =
      SaveText::ParseNameBoolMap<Helmets::HelmType>(in.Text(K::HasHoverboardsBeenSeen), unknown, kept(K::HasHoverboardsBeenSeen));
  s.helmetUnlocked = SaveText::ParseNameBoolMap<Helmets::HelmType>(in.Text(K::UnlockedHoverboardTypes), unknown,
                                                                   kept(K::UnlockedHoverboardTypes));
  Warn(d.warnings, "helmet", unknown);
  auto helmet = [&](K key) {
    const std::string* name = in.Find(key);
    // A missing entry means the default helmet without a warning; only a name that is present but
    // unknown is reported.
    if (!name) return Helmets::HelmType::normal;
    auto h = common::ParseEnum<Helmets::HelmType>(*name);
    if (!h) {
      // A newer build's helmet: played as the default, saved by its own name
      // until the player chooses another.
      d.warnings.push_back("helmet '" + *name + "' is not known; the default helmet is used");
      // Encode prefers this name to the helmet in the state for as long as the entry exists, so
      // code that changes the helmet must also remove the entry.
      s.keptParts[key] = *name;
    }
    return h.value_or(Helmets::HelmType::normal);
  };
  s.currentHelmet = helmet(K::CurrentHoverboard);
  s.previousHelmet = helmet(K::PreviousHoverboard);
  s.numberOfBreadCrumbsShownOnFrontPage = in.Int(K::BreadCrumbsShownOnFrontPage, 0);
  s.unreportedGames = in.Int(K::UnreportedGames, 0);
  s.unreportedGamesTimestamp = in.Long(K::UnreportedGamesTimestamp, 0);

  unknown.clear();
  s.charactersSeen = SaveText::ParseNameBoolMap<Characters::CharacterType>(in.Text(K::HasCharacterBeenSeen), unknown,
                                                                         kept(K::HasCharacterBeenSeen));
  s.characterThemesUnlocked = SaveText::ParseNameIntListMap<Characters::CharacterType>(
      in.Text(K::CharacterThemesUnlocked), unknown, kept(K::CharacterThemesUnlocked));
  s.lastSelectedThemes = SaveText::ParseNameIntMap<Characters::CharacterType>(
      in.Text(K::CharacterLastSelectedThemes), unknown, kept(K::CharacterLastSelectedThemes));
  s.characterThemesSeen = SaveText::ParseNameIntListMap<Characters::CharacterType>(in.Text(K::CharacterThemesSeen),
                                                                                   unknown, kept(K::CharacterThemesSeen));
  Warn(d.warnings, "character entry", unknown);

  s.neverAskForRating = in.Bool(K::NeverAskForRating, false);
  s.lastVersionRated = in.Text(K::LastVersionRated);
  // A missing or unreadable count gives the new player's 5 keys, while a saved negative one gives
  // 0.
  s.amountOfKeys = std::max(0, in.Int(K::AmountOfKeys, 5));
  s.lastPlayDate = in.Text(K::LastPlayDate);
  s.pendingRewards = PendingRewardsFromText(in.Text(K::PendingRewards), d.warnings, kept(K::PendingRewards));
  s.weeklyTasks = WeeklyTasksFromText(in.Text(K::WeeklyTasks), d.warnings, kept(K::WeeklyTasks));
  s.doubleSkills = DoubleSkillsFromText(in.Text(K::DoubleSkills), d.warnings, kept(K::DoubleSkills));
  s.remoteNotificationsEnabled = in.Bool(K::RemoteNotificationsEnabled, true);
  s.lastEventID = in.Long(K::LastEventID, 0);
  s.lastEventItemID = in.Text(K::LastEventItemID);
  // The same 24-hour and 1-hour windows as in ProfileState::New, so a payload without these times
  // begins full windows at `now`.
  s.dailyInterstitialsExpireTime = in.Time(K::DailyInterstitialExpireTime, now + std::chrono::hours(24));
  s.hourlyInterstitialsExpireTime = in.Time(K::HourlyInterstitialExpireTime, now + std::chrono::hours(1));
  s.numberOfInterstitialsPerDay = in.Int(K::NumberOfInterstitialsPerDay, 0);
  s.numberOfInterstitialsPerHour = in.Int(K::NumberOfInterstitialsPerHour, 0);
  // Without its own entry the flag follows tutorialCompleted, which must therefore be decoded
  // before this line.
  s.isSaveMePopupEnabled = in.Bool(K::IsSaveMePopupEnabled, s.tutorialCompleted);
  s.numberOfRuns = in.Int(K::NumberOfRuns, 0);
  s.lastCharacterSentToServer = in.Int(K::LastCharacterSentToServer, 0);
  s.lastCharacterThemeSentToServer = in.Int(K::LastCharacterThemeSentToServer, 0);
  s.firstRain = in.Bool(K::FirstRain, true);
  s.firstInstallDate = in.Time(K::FirstInstallDate, timestamp::kMinDate);
  s.lastShowWatchVideoPopupDate = in.Time(K::LastShowWatchVideoPopupDate, timestamp::kMinDate);

  unknown.clear();
  // An unknown statistic costs a warning and is kept, but a value that is not a number rejects the
  // copy.
  auto stats = Statistics::FromText(in.Text(K::Stats), unknown, kept(K::Stats));
  if (!stats) {
    d.problem = "Stats holds a value that is not a number";
    return d;
  }
  s.stats = *stats;
  Warn(d.warnings, "statistic", unknown);

  // Unknown helmets are split off first, so HelmetUserData is built without them and Encode can
  // add them behind its text.
  s.helmetUserData =
      HelmetUserData(SplitOffUnknownHelmets(in.Text(K::HoverboardCustomizationData), kept(K::HoverboardCustomizationData)));
  // kept() leaves an empty entry for each key it was asked about. They have to go because the
  // state's operator== compares keptParts, and a loaded profile would differ from an equal one
  // without them. This must follow the last use of kept().
  std::erase_if(s.keptParts, [](const auto& entry) { return entry.second.empty(); });
  s.amountOfMiniChestesOpened = in.Int(K::AmountOfMiniMysteryBoxesOpened, 0);
  s.saveCounter = in.Long(K::SaveCounter, 0);
  // Copied out of the reader, which ends with this function, so that Encode can append the entries
  // again.
  s.keptValues = in.unknown();

  unknown.clear();
  // Continues at the reader's position behind the value table. If the amounts fail, the tiers are
  // not tried, as their start would be unknown. Unknown names from both tables share one list and
  // one warning label.
  if (!FileUtil::ReadEnumIntDictionary(r, s.upgradeAmounts, unknown, false, &s.keptAmounts) ||
      !FileUtil::ReadEnumIntDictionary(r, s.upgradeTiers, unknown, false, &s.keptTiers)) {
    d.problem = "its upgrade tables are damaged";
    return d;
  }
  Warn(d.warnings, "power-up", unknown);
  // Reached only when every part has been read; warnings may still be present, since skipped items
  // do not make a copy unusable.
  d.status = Decoded::Status::Ok;
  return d;
}

}  // namespace ProfileCodec
