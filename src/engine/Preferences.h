// The key-value preferences store: integer, float and text values by key.
// A key holds one kind at a time; reading it as another kind gives the
// default. Changes are written atomically to a file, never half-written:
// after the frame in which they happened by the engine's writer thread (or
// at once by Save). A folder that refuses the file is tried again less and
// less often, and said once.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace engine {

class BackgroundWriter;

class Preferences {
 public:
  // Empty path: memory only (tests, --check-data).
  void Open(const std::string& filePath);
  const std::string& path() const { return path_; }

  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
  void DeleteKey(const std::string& key);
  void DeleteAll();

  bool dirty() const { return dirty_; }
  // Writes now if anything changed; false when the write failed (stays dirty).
  bool Save();
  // The engine's call after each frame: hands the changes to the writer
  // thread (nullptr: writes them now); `now` is real seconds, for the pause
  // after a failed write. A change made while a write is under way waits
  // for it and then goes in the next one.
  void SaveAfterFrame(BackgroundWriter* writer, double now);
  int failedWrites() const { return failures_; }

 private:
  using Value = std::variant<int, float, std::string>;
  void Load();
  std::string Text() const;
  void Written(bool durable);
  std::map<std::string, Value> values_;
  std::string path_;
  bool dirty_ = false;
  bool writing_ = false;
  int failures_ = 0;        // failed writes in a row
  double now_ = 0.0;
  double retryAt_ = 0.0;
};

}  // namespace engine
