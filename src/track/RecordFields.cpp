/*
 * Reads single fields of JSON records under one contract: an absent key succeeds, and a value of
 * the wrong kind fails with a message that starts with the key; in both cases the output keeps its
 * value.
 */
#include "track/RecordFields.h"

namespace track_records {

void Problem(std::vector<std::string>* problems, const std::string& text) {
  if (problems) problems->push_back(text);
}

bool ReadBool(const nlohmann::json& o, const char* key, bool& out, std::vector<std::string>* problems) {
  auto it = o.find(key);
  if (it == o.end()) return true;
  if (!it->is_boolean()) {
    Problem(problems, std::string(key) + " is not true or false");
    return false;
  }
  out = it->get<bool>();
  return true;
}

bool ReadInt(const nlohmann::json& o, const char* key, int& out, std::vector<std::string>* problems) {
  auto it = o.find(key);
  if (it == o.end()) return true;
  // A number written as 3.0 is parsed as floating point and is refused here, although its value is
  // whole.
  if (!it->is_number_integer()) {
    Problem(problems, std::string(key) + " is not a whole number");
    return false;
  }
  out = it->get<int>();
  return true;
}

bool ReadEnv(const nlohmann::json& o, const char* key, EnvType& out, std::vector<std::string>* problems) {
  // Seeded with the current value, which is what gets checked when the key is absent.
  int v = ToInt(out);
  if (!ReadInt(o, key, v, problems)) return false;
  if (!IsValidEnvTypeValue(v)) {
    Problem(problems, std::string(key) + " is not an environment value");
    return false;
  }
  out = static_cast<EnvType>(v);
  return true;
}

nlohmann::json Parse(const std::string& text, std::vector<std::string>* problems) {
  // The false turns exceptions off, so malformed text comes back as a discarded value that callers
  // must test for.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) Problem(problems, "is not valid JSON");
  return doc;
}

}  // namespace track_records
