/*
 * Converts an environment record to and from JSON and answers which environments may follow it.
 * Loading reports what it rejects but carries on, so a failed load can still have changed the
 * record.
 */
#include "track/EnvData.h"

#include "track/RecordFields.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using namespace track_records;

nlohmann::ordered_json EnvData::ToJson() const {
  nlohmann::ordered_json o;
  o["envType"] = ToInt(envType);
  o["allowTurn"] = allowTurn;
  o["minLength"] = minLength;
  o["maxLength"] = maxLength;
  // An unset list is left out, while an empty one is written as [], so the two stay distinct after
  // a reload.
  if (postEnvSets) {
    nlohmann::ordered_json a = nlohmann::ordered_json::array();
    for (EnvType e : *postEnvSets) a.push_back(ToInt(e));
    o["postEnvSets"] = a;
  }
  o["MinDistanceBetweenTurns"] = MinDistanceBetweenTurns;
  o["MaxDistanceBetweenTurns"] = MaxDistanceBetweenTurns;
  o["MinDistanceBetweenJunctions"] = MinDistanceBetweenJunctions;
  return o;
}

bool EnvData::Load(const std::string& text, std::vector<std::string>* problems) {
  nlohmann::json doc = Parse(text, problems);
  return !doc.is_discarded() && LoadJson(doc, problems);
}

bool EnvData::LoadJson(const nlohmann::json& o, std::vector<std::string>* problems) {
  if (!o.is_object()) {
    Problem(problems, "is not a JSON object");
    return false;
  }
  bool ok = ReadEnv(o, "envType", envType, problems);
  // The &= does not short-circuit, so later fields are still read and their problems reported
  // after one has failed.
  ok &= ReadBool(o, "allowTurn", allowTurn, problems);
  ok &= ReadInt(o, "minLength", minLength, problems);
  ok &= ReadInt(o, "maxLength", maxLength, problems);
  if (auto it = o.find("postEnvSets"); it != o.end() && !it->is_null()) {
    if (!it->is_array()) {
      Problem(problems, "postEnvSets is not a list");
      ok = false;
    } else {
      std::vector<EnvType> list;
      for (const auto& v : *it) {
        // The integer test must come first, because get<int>() throws on a value such as a string.
        if (v.is_number_integer() && IsValidEnvTypeValue(v.get<int>())) {
          list.push_back(static_cast<EnvType>(v.get<int>()));
        } else {
          Problem(problems, "postEnvSets holds a value that is not an environment");
          ok = false;
        }
      }
      // The old list is replaced as a whole by the valid entries, even when others were rejected.
      // An absent or null field never gets here and keeps the old list.
      postEnvSets = std::move(list);
    }
  }
  ok &= ReadInt(o, "MinDistanceBetweenTurns", MinDistanceBetweenTurns, problems);
  ok &= ReadInt(o, "MaxDistanceBetweenTurns", MaxDistanceBetweenTurns, problems);
  ok &= ReadInt(o, "MinDistanceBetweenJunctions", MinDistanceBetweenJunctions, problems);
  return ok;
}

bool EnvData::LeadsTo(EnvType env) const {
  return postEnvSets && std::find(postEnvSets->begin(), postEnvSets->end(), env) != postEnvSets->end();
}
