// The achievement table and its file, and the weekly task catalogue. The
// file lives in the data folder; the first start copies the table from
// "Text/Task/Achievements", from then on the file holds the progress.
#pragma once

#include "progression/Achieves.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class BackgroundWriter;
class Resources;
}
namespace Torvi::Common {
class FileOps;
}

class AchievementStore {
 public:
  std::vector<Achieves> achievementArray;
  std::vector<std::string> achievementIds;  // the file's key of each record
  std::vector<Achieves> weeklyTasks;        // the catalogue, in resource order

  // dataDir/"/Achievements"; an empty folder keeps the table in memory only.
  std::string path;
  std::optional<std::string> key;  // the cipher key; none keeps the table in memory
  Torvi::Common::FileOps* ops = nullptr;  // null: the system's
  // Set: saves go to this writer thread, so a frame never waits for the
  // disk; the writer is flushed before the engine goes, as for the profile.
  engine::BackgroundWriter* writer = nullptr;

  // Where the table comes from at start-up: the file when it reads, else the
  // resource (a first start, or a damaged file moved aside and logged).
  void Open(const engine::Resources& resources);
  // Replaces the file atomically; true once the new content is durable
  // (with a writer: false, the write is still on its way).
  bool SaveFile() const;
  bool LoadWeeklyTasks(const engine::Resources& resources);

  // The table's text form (the plain JSON object) and back.
  std::string TableJson() const { return TableJson(achievementArray, achievementIds); }
  static std::string TableJson(const std::vector<Achieves>& table, const std::vector<std::string>& ids);
  static bool ParseTable(const std::string& json, std::vector<Achieves>& table, std::vector<std::string>& ids);
  // What is wrong with an achievement or weekly resource (--check-data).
  static std::vector<std::string> Check(const std::string& json, bool weekly);

 private:
  bool LoadFromResource(const engine::Resources& resources);
};
