/*
 * Moves the achievement table between memory, its enciphered file and the shipped resource. Open
 * deciphers and parses the file, or falls back to the resource and saves that as the new file;
 * SaveFile goes the other way, on the calling thread or through the writer. Records and their ids
 * sit in two vectors matched by index, so both must change together. The path, key, ops and writer
 * have to be set before Open, which may already save.
 */
#include "progression/AchievementStore.h"

#include "common/EnumNames.h"
#include "engine/BackgroundWriter.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "profile/Torvi/Common/FileUtil.h"
#include "progression/AchieveCipher.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>

using Torvi::Common::FileUtil;

// Each record is stored as a string that itself holds JSON, not as a nested object; ParseTable
// insists on that shape. Pairing stops at the shorter of the two vectors.
std::string AchievementStore::TableJson(const std::vector<Achieves>& table, const std::vector<std::string>& ids) {
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  for (size_t i = 0; i < table.size() && i < ids.size(); ++i) doc[ids[i]] = Achieves::ToJson(table[i]);
  return doc.dump();
}

// Builds both lists aside and moves them in only at the end, so a false result leaves the caller's
// table and ids as they were. Text that does not parse yields a value that is not an object, so it
// fails the first check too.
bool AchievementStore::ParseTable(const std::string& text, std::vector<Achieves>& table, std::vector<std::string>& ids) {
  // Keys in file order: the table's order is what the screens show.
  auto doc = nlohmann::ordered_json::parse(text, nullptr, false);
  if (!doc.is_object() || doc.empty()) return false;
  std::vector<Achieves> t;
  std::vector<std::string> k;
  for (auto& [id, value] : doc.items()) {
    if (!value.is_string()) return false;
    k.push_back(id);
    // Only the outer shape is checked here: a string that is not a JSON object still becomes a
    // record, with default fields.
    t.push_back(Achieves::Parse(value.get<std::string>()));
  }
  table = std::move(t);
  ids = std::move(k);
  return true;
}

bool AchievementStore::LoadFromResource(const engine::Resources& resources) {
  auto text = resources.TryLoadText("Text/Task/Achievements");
  if (!text) {
    engine::Log::Error("The file is not exist.");
    return false;
  }
  if (!ParseTable(*text, achievementArray, achievementIds)) {
    engine::Log::Error("Error, the file is empty.");
    return false;
  }
  return true;
}

void AchievementStore::Open(const engine::Resources& resources) {
  const bool stored = !path.empty() && key;
  std::error_code ec;
  // The error_code form reports a file system failure as "not there" instead of throwing.
  if (stored && std::filesystem::exists(path, ec)) {
    auto bytes = FileUtil::ReadAllBytes(path);
    std::optional<std::string> plain;
    if (bytes) plain = achieve_cipher::Decipher(std::string(bytes->begin(), bytes->end()), *key);
    if (plain && ParseTable(*plain, achievementArray, achievementIds)) return;
    // A damaged file is kept for a look later, never read again, and the
    // achievements start afresh rather than the game failing to start.
    std::string folder;
    FileUtil::MoveAside(path, {path}, &folder);
    engine::Log::Error("The achievement file cannot be read; it was moved to " + folder + " and a fresh table started.");
  }
  // If the resource fails as well, nothing is written, so an empty table never becomes the file
  // and the next start tries the resource again.
  if (LoadFromResource(resources) && stored) SaveFile();
}

namespace {
// May run on the writer thread, so it works only from its arguments and never touches the store.
bool WriteTable(const std::string& path, const std::string& json, const std::string& key, Torvi::Common::FileOps& ops) {
  auto cipher = achieve_cipher::Encipher(json, key);
  if (!cipher) return false;
  return FileUtil::WriteAllBytes(path, FileUtil::Utf8(*cipher), ops);
}
constexpr const char* kWriteFailed = "The achievement file could not be written; progress stays in memory until the next save.";
}  // namespace

bool AchievementStore::SaveFile() const {
  if (path.empty() || !key) return false;
  Torvi::Common::FileOps& fileOps = ops ? *ops : Torvi::Common::FileOps::System();
  if (writer) {
    // The table is taken now and written out by the writer (a copy costs a
    // frame far less than the text); a later save of the same file replaces
    // this one if it is still waiting, since only the newest table matters.
    writer->Post(
        "achievements:" + path,
        [path = path, table = achievementArray, ids = achievementIds, key = *key, &fileOps] {
          // The table, ids and key are copies, but fileOps is held by reference and must outlive
          // the queued job.
          return WriteTable(path, TableJson(table, ids), key, fileOps);
        },
        [](bool durable) {
          if (!durable) engine::Log::Error(kWriteFailed);
        });
    return false;
  }
  bool ok = WriteTable(path, TableJson(), *key, fileOps);
  if (!ok) engine::Log::Error(kWriteFailed);
  return ok;
}

bool AchievementStore::LoadWeeklyTasks(const engine::Resources& resources) {
  auto text = resources.TryLoadText("Text/Task/weeklyTasks");
  if (!text) {
    engine::Log::Error("The file is not exist.");
    return false;
  }
  auto doc = nlohmann::ordered_json::parse(*text, nullptr, false);
  if (!doc.is_object() || doc.empty()) {
    engine::Log::Error("Error, the file is empty.");
    return false;
  }
  // Cleared only once the new text has parsed, so a failed load keeps the former catalogue. Unlike
  // ParseTable, an entry that is not a string is skipped and the rest still load.
  weeklyTasks.clear();
  for (auto& [id, value] : doc.items())
    if (value.is_string()) weeklyTasks.push_back(Achieves::Parse(value.get<std::string>()));
  return true;
}

std::vector<std::string> AchievementStore::Check(const std::string& text, bool weekly) {
  std::vector<std::string> problems;
  std::vector<Achieves> table;
  std::vector<std::string> ids;
  if (!ParseTable(text, table, ids)) {
    problems.push_back("needs an object of records, each a JSON text");
    return problems;
  }
  std::set<AchieveType> types;
  for (size_t i = 0; i < table.size(); ++i) {
    const Achieves& a = table[i];
    const std::string where = ids[i];
    // The raw record is parsed again because Achieves::Parse turns a missing or unknown type into
    // Helmet, which the finished record cannot show.
    auto doc = nlohmann::json::parse(nlohmann::json::parse(text)[ids[i]].get<std::string>(), nullptr, false);
    if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string() ||
        !common::ParseEnum<AchieveType>(doc["type"].get<std::string>()))
      problems.push_back(where + " has no known type");
    // Equal means the wrong side: an achievement kind in the weekly resource is true == true, a
    // weekly kind in the achievement resource false == false.
    if (a.IsAchievement() == weekly) problems.push_back(where + (weekly ? " is an achievement kind" : " is a weekly kind"));
    // Parse cuts fractions off, so a goal of 0.9 arrives as 0 and is reported.
    if (a.aim < 1.0f) problems.push_back(where + " has no goal");
    if (a.rewardType != "gold" && a.rewardType != "diamond") problems.push_back(where + " pays neither gold nor diamond");
    if (a.rewardNum < 1) problems.push_back(where + " pays nothing");
    if (a.degree < 0 || a.degree > 2) problems.push_back(where + " has a degree other than 0, 1 or 2");
    if (a.complete != 0 || a.currentGoal != 0.0f) problems.push_back(where + " does not start open at 0");
    if (a.achieveDes.empty()) problems.push_back(where + " has no description");
    types.insert(a.type);
  }
  // DrawWeeklySet takes each kind at most once, so nine entries of two kinds would still give only
  // two tasks.
  if (weekly && types.size() < 3) problems.push_back("fewer than three kinds: a week could not draw three tasks");
  return problems;
}
