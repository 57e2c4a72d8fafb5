#include "track/EnvData.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

void Problem(std::vector<std::string>* problems, const std::string& text) {
  if (problems) problems->push_back(text);
}

bool ReadInt(const nlohmann::json& o, const char* key, int& out, std::vector<std::string>* problems) {
  auto it = o.find(key);
  if (it == o.end()) return true;
  if (!it->is_number_integer()) {
    Problem(problems, std::string(key) + " is not a whole number");
    return false;
  }
  out = it->get<int>();
  return true;
}

}  // namespace

nlohmann::ordered_json EnvData::ToJson() const {
  nlohmann::ordered_json o;
  o["envType"] = ToInt(envType);
  o["allowTurn"] = allowTurn;
  o["minLength"] = minLength;
  o["maxLength"] = maxLength;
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
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    Problem(problems, "is not valid JSON");
    return false;
  }
  return LoadJson(doc, problems);
}

bool EnvData::LoadJson(const nlohmann::json& o, std::vector<std::string>* problems) {
  if (!o.is_object()) {
    Problem(problems, "is not a JSON object");
    return false;
  }
  bool ok = true;
  int env = ToInt(envType);
  if (!ReadInt(o, "envType", env, problems)) {
    ok = false;
  } else if (!IsValidEnvTypeValue(env)) {
    Problem(problems, "envType is not an environment value");
    ok = false;
  } else {
    envType = static_cast<EnvType>(env);
  }
  if (auto it = o.find("allowTurn"); it != o.end()) {
    if (it->is_boolean()) {
      allowTurn = it->get<bool>();
    } else {
      Problem(problems, "allowTurn is not true or false");
      ok = false;
    }
  }
  ok &= ReadInt(o, "minLength", minLength, problems);
  ok &= ReadInt(o, "maxLength", maxLength, problems);
  if (auto it = o.find("postEnvSets"); it != o.end() && !it->is_null()) {
    if (!it->is_array()) {
      Problem(problems, "postEnvSets is not a list");
      ok = false;
    } else {
      std::vector<EnvType> list;
      for (const auto& v : *it) {
        if (v.is_number_integer() && IsValidEnvTypeValue(v.get<int>())) {
          list.push_back(static_cast<EnvType>(v.get<int>()));
        } else {
          Problem(problems, "postEnvSets holds a value that is not an environment");
          ok = false;
        }
      }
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
