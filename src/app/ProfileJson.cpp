/*
 * Turns a loaded profile into one JSON object for stdout. RunProfileJson sets up read-only
 * storage, hands it to PlayerInfo and maps the outcome of the load to a message and an exit code.
 * After a good load, ProfileToJson flattens a snapshot of the profile into text; that text is
 * parsed again so the achievement table, which lives in a file of its own, can be added before
 * printing. Failures are reported on stderr, so a script reading stdout gets no half-made JSON
 * from them.
 */
#include "app/ProfileJson.h"

#include "app/GameApp.h"
#include "common/EnumNames.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "profile/PlayerInfo.h"
#include "profile/SaveText.h"
#include "profile/Torvi/Common/FileUtil.h"
#include "progression/AchieveCipher.h"
#include "progression/AchievementStore.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>

namespace app {

namespace {

// A value with no name in the enum's table comes out as its number in text form, so an odd value
// from a save still shows: a nameless 42 gives "42". The result is a string in both cases, which
// lets it serve as an object key as well as a value.
template <typename E>
std::string Name(E value) {
  std::string_view n = common::EnumName(value);
  return n.empty() ? std::to_string(static_cast<int>(value)) : std::string(n);
}

nlohmann::json RewardJson(const CelebrationReward& r) {
  // The JSON library takes a braced list of pairs that each start with a string as an object, so
  // this builds named fields and not an array of arrays.
  return {{"origin", Name(r.CelebrationRewardOrigin)},
          {"type", Name(r.rewardType)},
          {"amount", r.amount},
          {"character", Name(r.characterType)},
          {"characterTheme", r.characterThemeIndex},
          {"helmet", Name(r.helmType)},
          {"helmetPower", Name(r.helmPower)},
          {"powerup", Name(r.powerupType)},
          {"uid", r.Uid},
          {"score", r.score}};
}

}  // namespace

std::string ProfileToJson(const PlayerInfo& info) {
  // The saved fields below come from this one snapshot. The source, skipped copies and warnings
  // describe the load itself and come from lastLoad.
  const ProfileState s = info.Snapshot();
  // The library's default object keeps its keys sorted, so the printed order is alphabetical and
  // does not follow the order of the assignments below.
  nlohmann::json j;
  const auto& load = info.lastLoad();
  // Just the file name of the copy that was loaded, without its folder.
  j["source"] = std::filesystem::path(load.source).filename().string();
  j["saveCounter"] = s.saveCounter;
  j["coins"] = s.amountOfCoins;
  j["gems"] = s.amountOfKeys;
  j["bestScore"] = s.highestScore;
  j["weeklyBestScore"] = s.weeklyHighestScore;
  j["runs"] = s.numberOfRuns;
  j["missionSet"] = s.currentTaskSet;
  // Null marks a profile that holds no mission progress, which differs from progress that is
  // present but zero.
  j["missionProgress"] = s.currentTaskProgress ? nlohmann::json(*s.currentTaskProgress) : nlohmann::json(nullptr);
  j["missionSetsCompleted"] = s.taskCompletedSum;
  j["scoreMultiplier"] = info.rawMultiplier();
  j["tutorialCompleted"] = s.tutorialCompleted;
  j["doubleCoins"] = s.hasDoubleCoins;

  j["currentCharacter"] = Name(static_cast<Characters::CharacterType>(s.currentCharacter));
  nlohmann::json tokens = nlohmann::json::object();
  // The position in the array is the character's enum value. Zero counts are left out, so an
  // absent name means no tokens: counts of 0, 5, 0 give a single entry, the name of value 1 with
  // 5.
  for (size_t i = 0; i < s.collectedCharacterTokens.size(); ++i)
    if (s.collectedCharacterTokens[i] != 0)
      tokens[Name(static_cast<Characters::CharacterType>(i))] = s.collectedCharacterTokens[i];
  j["characterTokens"] = tokens;
  nlohmann::json outfits = nlohmann::json::object();
  for (const auto& [c, list] : s.characterThemesUnlocked) outfits[Name(c)] = list;
  j["outfitsUnlocked"] = outfits;
  nlohmann::json helmets = nlohmann::json::array();
  // The map can hold entries whose flag is false; those are helmets not owned and stay out of the
  // list.
  for (const auto& [h, owned] : s.helmetUnlocked)
    if (owned) helmets.push_back(Name(h));
  j["helmetsUnlocked"] = helmets;
  j["currentHelmet"] = Name(s.currentHelmet);
  j["helmetThemes"] = s.helmetUserData.UserDataToString();

  nlohmann::json stock = nlohmann::json::object(), levels = nlohmann::json::object();
  // Unlike the token counts, zeros are kept here: an entry in the map is printed whatever its
  // amount.
  for (const auto& [t, n] : s.upgradeAmounts) stock[Name(t)] = n;
  for (const auto& [t, n] : s.upgradeTiers) levels[Name(t)] = n;
  j["consumables"] = stock;
  j["upgradeLevels"] = levels;

  nlohmann::json rewards = nlohmann::json::array();
  for (const auto& r : s.pendingRewards) rewards.push_back(RewardJson(r));
  j["pendingRewards"] = rewards;
  j["boxesOpened"] = {{"mini", s.amountOfMiniChestesOpened},
                      {"normal", s.amountOfChestesOpened},
                      {"super", s.amountOfSuperChestesOpened}};

  j["dailyWord"] = {{"word", s.dailyWord},
                    {"lettersCollectedMask", s.dailyWordUnlockedMask.value()},
                    {"expires", SaveText::FormatTimestamp(s.dailyWordExpireTime)},
                    {"paidOut", s.dailyWordPayedOut},
                    {"daysInARow", s.dailyWordInRow}};
  nlohmann::json weekly = nlohmann::json::array();
  for (const auto& t : s.weeklyTasks)
    weekly.push_back({{"type", Name(t.type)}, {"aim", t.aim}, {"progress", t.currentGoal}, {"complete", t.complete}});
  j["weeklyTasks"] = weekly;
  nlohmann::json stats = nlohmann::json::object();
  // The same scheme as the character tokens: the index is the Stat value, and a statistic missing
  // from the report is zero.
  for (size_t i = 0; i < s.stats.size(); ++i)
    if (s.stats[i] != 0) stats[Name(static_cast<Stat>(i))] = s.stats[i];
  j["statistics"] = stats;
  j["playerName"] = s.topRunData.playerName;

  j["skippedCopies"] = load.skipped;
  j["warnings"] = load.warnings;
  // Saves hold whatever bytes they hold; the report must print anyway.
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

// The achievement file beside the save, read as the game reads it but never
// moved aside or rewritten: a report must leave a damaged file for a look.
nlohmann::json AchievementsJson(const engine::Resources& resources, const std::string& dataDir) {
  const std::string path = dataDir + "/Achievements";
  std::error_code ec;
  // The result has three shapes: null when there is no file, the string "unreadable" when it
  // cannot be turned into a table, and an array otherwise. With the error code passed in, a lookup
  // that fails does not throw and counts as no file.
  if (!std::filesystem::exists(path, ec)) return nullptr;
  auto key = achieve_cipher::LoadKey(resources);
  auto bytes = Torvi::Common::FileUtil::ReadAllBytes(path);
  std::optional<std::string> plain;
  if (key && bytes) plain = achieve_cipher::Decipher(std::string(bytes->begin(), bytes->end()), *key);
  std::vector<Achieves> table;
  std::vector<std::string> ids;
  // A missing key, a failed read and a failed decipher all leave plain empty. It is tested first,
  // so ParseTable runs only when there is text to parse.
  if (!plain || !AchievementStore::ParseTable(*plain, table, ids)) return "unreadable";
  nlohmann::json out = nlohmann::json::array();
  for (const Achieves& a : table)
    out.push_back({{"type", Name(a.type)}, {"degree", a.degree}, {"aim", a.aim}, {"progress", a.currentGoal},
                   {"complete", a.complete}});
  return out;
}

}  // namespace

int RunProfileJson(const Options& options) {
  engine::Resources resources;
  // The root has to be set before LoadSaveSalt below, which reads through these resources.
  resources.SetRoot(options.resourceDir.empty() ? DefaultResourceDir() : options.resourceDir);
  ProfileStorage storage;
  storage.dataDir = options.dataDir;
  storage.salt = LoadSaveSalt(resources);
  // Set before PlayerInfo is constructed, because the storage settings are handed over there and
  // the result of the load is read right after.
  storage.readOnly = true;
  if (storage.salt.empty()) {
    std::fprintf(stderr, "runner: the save format settings are missing, so no save can be checked.\n");
    return 1;
  }
  PlayerInfo info(storage);
  const auto& load = info.lastLoad();
  switch (load.outcome) {
    case ProfileStore::Outcome::Loaded:
    {
      // Parsing the text back cannot fail on bad bytes from a save, since ProfileToJson has
      // already replaced invalid UTF-8.
      nlohmann::json j = nlohmann::json::parse(ProfileToJson(info));
      j["achievements"] = AchievementsJson(resources, options.dataDir);
      std::printf("%s\n", j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    }
      return 0;
    case ProfileStore::Outcome::NoSave:
      std::fprintf(stderr, "runner: there is no save in %s\n", options.dataDir.c_str());
      return 1;
    case ProfileStore::Outcome::NoneUsable:
      std::fprintf(stderr, "runner: no copy of the save in %s can be used:\n", options.dataDir.c_str());
      for (const std::string& s : load.skipped) std::fprintf(stderr, "  %s\n", s.c_str());
      return 1;
    case ProfileStore::Outcome::SaltMismatch:
      std::fprintf(stderr, "runner: the save in %s does not match these resources' save settings (Settings/SaveFormat)\n",
                   options.dataDir.c_str());
      return 1;
    case ProfileStore::Outcome::NewerVersion:
      std::fprintf(stderr, "runner: the save in %s was written by a newer version of the game:\n",
                   options.dataDir.c_str());
      for (const std::string& s : load.skipped) std::fprintf(stderr, "  %s\n", s.c_str());
      return 1;
    case ProfileStore::Outcome::NoStorage:
      std::fprintf(stderr, "runner: --profile-json needs a data folder (--data-dir DIR)\n");
      return 1;
  }
  // Reached only by an outcome that matches none of the cases; it counts as a failure too.
  return 1;
}

}  // namespace app
