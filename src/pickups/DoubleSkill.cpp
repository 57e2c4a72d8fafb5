/*
 * Turns a skill into text and back in two forms, a JSON object and a flat line of five
 * comma-separated fields. The JSON reader takes each key by itself and keeps the default for one
 * that is missing or of the wrong type. The flat reader takes the whole line or nothing.
 */
#include "pickups/DoubleSkill.h"

#include "common/EnumNames.h"
#include "profile/SaveText.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

std::string DoubleSkill::ToJson(const DoubleSkill& s) {
  json j{{"Name", std::string(common::EnumName(s.skillType))},
         {"Selected", s.isSelect},
         {"Description", s.skillDescription},
         {"Canuse", s.skillCanuse},
         {"Requires", s.requries}};
  return j.dump();
}

DoubleSkill DoubleSkill::Parse(const std::string& text) {
  DoubleSkill s;
  // With exceptions off, broken text gives a value that is not an object, so the defaults are
  // returned.
  json j = json::parse(text, nullptr, false);
  if (!j.is_object()) return s;
  if (j.contains("Name") && j["Name"].is_string())
    if (auto t = common::ParseEnum<DoubleSkillType>(j["Name"].get<std::string>())) s.skillType = *t;
  if (j.contains("Selected") && j["Selected"].is_boolean()) s.isSelect = j["Selected"].get<bool>();
  if (j.contains("Description") && j["Description"].is_string()) s.skillDescription = j["Description"].get<std::string>();
  if (j.contains("Canuse") && j["Canuse"].is_boolean()) s.skillCanuse = j["Canuse"].get<bool>();
  if (j.contains("Requires") && j["Requires"].is_string()) s.requries = j["Requires"].get<std::string>();
  return s;
}

std::string DoubleSkill::ToFlatString() const {
  // The order must match the indexes PopulateFromString reads.
  return std::string(common::EnumName(skillType)) + "," + SaveText::FormatBool(isSelect) + "," +
         SaveText::EscapeField(skillDescription) + "," + SaveText::FormatBool(skillCanuse) + "," +
         SaveText::EscapeField(requries);
}

bool DoubleSkill::PopulateFromString(const std::string& text) {
  std::vector<std::string> f = SaveText::Split(text, ',');
  if (f.size() != 5) return false;
  auto type = common::ParseEnum<DoubleSkillType>(f[0]);
  if (!type) return false;
  // Nothing is assigned until both checks have passed, so a false result leaves the skill as it
  // was.
  skillType = *type;
  // Just the exact text "True" sets the flag; "true" or "1" reads as false.
  isSelect = f[1] == "True";
  skillDescription = SaveText::UnescapeField(f[2]);
  skillCanuse = f[3] == "True";
  requries = SaveText::UnescapeField(f[4]);
  return true;
}
