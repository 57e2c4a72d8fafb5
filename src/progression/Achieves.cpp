/*
 * Converts one record to and from its JSON text. Reading is lenient and reports no failure: a key
 * that is missing or of the wrong type leaves its default. Callers that must tell bad data from
 * defaults have to look at the text themselves, as AchievementStore::Check does.
 */
#include "progression/Achieves.h"

#include "common/EnumNames.h"

#include <nlohmann/json.hpp>

#include <cmath>

Achieves Achieves::Parse(const std::string& text) {
  Achieves a;
  auto o = nlohmann::json::parse(text, nullptr, false);
  if (!o.is_object()) return a;
  auto str = [&](const char* key, std::string& out) {
    if (auto it = o.find(key); it != o.end() && it->is_string()) out = it->get<std::string>();
  };
  // Cuts towards zero: 2.9 gives 2 and -2.9 gives -2. Anything but a number gives 0.
  auto whole = [&](const char* key) -> double {
    auto it = o.find(key);
    return it != o.end() && it->is_number() ? std::trunc(it->get<double>()) : 0.0;
  };
  if (auto it = o.find("type"); it != o.end() && it->is_string())
    a.type = common::ParseEnum<AchieveType>(it->get<std::string>()).value_or(AchieveType::Helmet);
  a.aim = static_cast<float>(whole("goal"));
  a.currentGoal = static_cast<float>(whole("currentGoal"));
  str("description", a.achieveDes);
  a.degree = static_cast<int>(whole("degree"));
  str("rewardType", a.rewardType);
  a.rewardNum = static_cast<int>(whole("rewardNum"));
  if (auto it = o.find("singleRun"); it != o.end() && it->is_boolean()) a.singleRun = it->get<bool>();
  a.complete = static_cast<int>(whole("complete"));
  return a;
}

std::string Achieves::ToJson(const Achieves& a) {
  nlohmann::ordered_json o;
  o["type"] = std::string(common::EnumName(a.type));
  // Written as a whole number, so a goal of 5000 reads 5000 and not 5000.0.
  o["goal"] = static_cast<long long>(a.aim);
  o["description"] = a.achieveDes;
  o["degree"] = a.degree;
  o["rewardType"] = a.rewardType;
  o["rewardNum"] = a.rewardNum;
  o["currentGoal"] = static_cast<long long>(a.currentGoal);
  o["singleRun"] = a.singleRun;
  o["complete"] = a.complete;
  return o.dump();
}
