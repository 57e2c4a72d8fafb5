/*
 * Keeps typed values in a map and stores them as one JSON document with a section for each kind.
 * Setters only change the map and mark it dirty; Save writes at once, while SaveAfterFrame passes
 * a snapshot to a writer. Both end in Written, which clears or extends the run of failures and, on
 * failure, marks the store dirty again.
 */
#include "engine/Preferences.h"

#include "engine/BackgroundWriter.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {

void Preferences::Open(const std::string& filePath) {
  path_ = filePath;
  // Whatever was held for the earlier path is dropped, including unsaved changes.
  values_.clear();
  dirty_ = false;
  if (!path_.empty()) Load();
}

void Preferences::Load() {
  auto text = ReadWholeFile(path_);
  if (!text) return;  // first start
  // The false turns exceptions off, so bad text gives a discarded document instead of a throw.
  auto doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error("Preferences file is damaged; starting with defaults: " + path_);
    return;
  }
  auto read = [&](const char* section, auto fn) {
    auto it = doc.find(section);
    if (it == doc.end() || !it->is_object()) return;
    for (auto& [k, v] : it->items()) fn(k, v);
  };
  // Sections are read in turn into one map, so a key found in several keeps the last kind read:
  // text over float over int.
  read("int", [&](const std::string& k, const nlohmann::json& v) {
    if (v.is_number_integer()) values_[k] = v.get<int>();
  });
  read("float", [&](const std::string& k, const nlohmann::json& v) {
    // Any number is accepted, since a whole value such as 2 may stand in the file without a
    // fraction.
    if (v.is_number()) values_[k] = v.get<float>();
  });
  read("string", [&](const std::string& k, const nlohmann::json& v) {
    if (v.is_string()) values_[k] = v.get<std::string>();
  });
}

int Preferences::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const int* v = std::get_if<int>(&it->second)) return *v;
  return defaultValue;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const float* v = std::get_if<float>(&it->second)) return *v;
  return defaultValue;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  return defaultValue;
}

void Preferences::SetInt(const std::string& key, int value) {
  values_[key] = value;
  dirty_ = true;
}

void Preferences::SetFloat(const std::string& key, float value) {
  values_[key] = value;
  dirty_ = true;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  dirty_ = true;
}

void Preferences::DeleteKey(const std::string& key) {
  // erase returns the number removed, so deleting an unknown key causes no write.
  if (values_.erase(key)) dirty_ = true;
}

void Preferences::DeleteAll() {
  if (!values_.empty()) dirty_ = true;
  values_.clear();
}

// The section records the kind, which lets Load restore a float of 2.0 as a float and not an int.
std::string Preferences::Text() const {
  nlohmann::json doc = {{"int", nlohmann::json::object()},
                        {"float", nlohmann::json::object()},
                        {"string", nlohmann::json::object()}};
  for (const auto& [k, v] : values_) {
    if (const int* i = std::get_if<int>(&v))
      doc["int"][k] = *i;
    else if (const float* f = std::get_if<float>(&v))
      doc["float"][k] = *f;
    else
      doc["string"][k] = std::get<std::string>(v);
  }
  return doc.dump(1);
}

void Preferences::Written(bool durable) {
  if (durable) {
    if (failures_ > 0) Log::Info("The preferences file is written again: " + path_);
    failures_ = 0;
    return;
  }
  // Said once: a read-only folder stays read-only, and a line a frame would
  // drown every other message.
  if (failures_ == 0) Log::Error("Could not write the preferences file: " + path_ + "; trying again now and then");
  ++failures_;
  dirty_ = true;
  // The pause doubles with each failure in a row: 1, 2, 4, 8, 16, 32 seconds, then 60, as 64 is
  // cut. Limiting the exponent to 8 keeps the shift from overflowing.
  retryAt_ = now_ + std::min(60.0, 0.5 * static_cast<double>(1 << std::min(failures_, 8)));
}

bool Preferences::Save() {
  if (!dirty_) return true;
  if (path_.empty()) {
    // Memory-only stores have nothing to write, so this counts as success.
    dirty_ = false;
    return true;
  }
  // Cleared before Written runs, because Written sets it again on failure.
  dirty_ = false;
  bool durable = WriteFileAtomic(path_, Text());
  Written(durable);
  return durable;
}

void Preferences::SaveAfterFrame(BackgroundWriter* writer, double now) {
  now_ = now;
  if (!dirty_ || writing_ || now < retryAt_) return;
  if (path_.empty() || !writer) {
    Save();
    return;
  }
  // Cleared when the snapshot is taken, so a change made during the write marks the store dirty
  // again and goes out next time.
  dirty_ = false;
  writing_ = true;
  writer->Post(
      "prefs:" + path_, [path = path_, text = Text()] { return WriteFileAtomic(path, text); },
      [this](bool durable) {
        writing_ = false;
        Written(durable);
      });
}

}  // namespace engine
