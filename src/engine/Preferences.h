// The key-value preferences store: integer, float and text values by key.
// A key holds one kind at a time; reading it as another kind gives the
// default. Changes are written atomically to a file at the end of the frame
// in which they happened (or on Save), never half-written.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace engine {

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

 private:
  using Value = std::variant<int, float, std::string>;
  void Load();
  std::map<std::string, Value> values_;
  std::string path_;
  bool dirty_ = false;
};

}  // namespace engine
