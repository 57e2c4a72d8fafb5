/*
 * Keeps the current engine's list of skills and applies its rules to a player's own list.
 * LoadDoubleSkill turns the JSON resource into records and stores them as an engine service, which
 * Catalogue hands out, so the load has to come before SeedProfile or there is nothing to merge.
 * SeedProfile works on a copy of the profile's list, adds missing kinds, recomputes which are
 * usable and writes back only on a change. ChosenSkill reads the resulting flags.
 */
#include "pickups/DoubleSkillData.h"

#include "engine/Engine.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "profile/PlayerInfo.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

using nlohmann::json;

namespace {
struct SkillCatalogue {
  std::vector<DoubleSkill> skills;
};
}  // namespace

// The reference is to the live list, whose contents a later LoadDoubleSkill replaces; the static
// empty list gives callers something to refer to without an engine.
const std::vector<DoubleSkill>& DoubleSkillData::Catalogue() {
  static const std::vector<DoubleSkill> kNone;
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? e->Service<SkillCatalogue>().skills : kNone;
}

std::vector<DoubleSkill> DoubleSkillData::LoadDoubleSkill() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  std::vector<DoubleSkill> skills = LoadFrom(e ? e->resources().TryLoadText(kResource) : std::nullopt);
  if (e) e->Service<SkillCatalogue>().skills = skills;
  return skills;
}

std::vector<DoubleSkill> DoubleSkillData::LoadFrom(const std::optional<std::string>& text) {
  if (!text) {
    engine::Log::Error("The file is not exist.");
    return {};
  }
  // With exceptions turned off, malformed text gives a discarded value, which is not an array and
  // so ends in the empty-file branch.
  json list = json::parse(*text, nullptr, false);
  if (!list.is_array() || list.empty()) {
    engine::Log::Error("Error, the file is empty.");
    return {};
  }
  std::vector<DoubleSkill> skills;
  skills.reserve(list.size());
  // ToResourceText writes each record as a string holding JSON, but plain objects are accepted
  // too: they are dumped back to text for Parse.
  for (const json& item : list) skills.push_back(DoubleSkill::Parse(item.is_string() ? item.get<std::string>() : item.dump()));
  return skills;
}

std::string DoubleSkillData::ToResourceText(const std::vector<DoubleSkill>& skills) {
  json list = json::array();
  for (const DoubleSkill& s : skills) list.push_back(DoubleSkill::ToJson(s));
  return list.dump(2) + "\n";
}

bool DoubleSkillData::SaveDoubleSkill() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  if (!e || e->options().dataDir.empty()) return false;
  std::filesystem::path dir = std::filesystem::path(e->options().dataDir) / "Resources" / "Text" / "Task";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return engine::WriteFileAtomic((dir / "doubleSkill.txt").string(), ToResourceText(Catalogue()));
}

bool DoubleSkillData::MergeInto(std::vector<DoubleSkill>& list, const std::vector<DoubleSkill>& catalogue) {
  bool added = false;
  for (const DoubleSkill& skill : catalogue) {
    // Only the kind is compared, against the growing list, so a kind repeated in the catalogue is
    // still added once.
    bool has = std::any_of(list.begin(), list.end(), [&](const DoubleSkill& s) { return s.skillType == skill.skillType; });
    if (has) continue;
    list.push_back(skill);
    added = true;
  }
  return added;
}

void DoubleSkillData::SeedProfile(PlayerInfo& profile) {
  std::vector<DoubleSkill> list = profile.DoubleSkills();
  bool changed = MergeInto(list, Catalogue());
  // ApplyUnlocks stands left of the || so that it runs even when the merge already changed the
  // list.
  changed = ApplyUnlocks(list, profile.taskCompletedSum()) || changed;
  if (changed) profile.SetDoubleSkills(std::move(list));
  // Kept for older builds that read it; the list itself decides now.
  if (engine::Engine* e = engine::Engine::CurrentOrNull()) e->prefs().SetInt("initDoubleSkill", 1);
}

int DoubleSkillData::UnlockThreshold(DoubleSkillType type) {
  switch (type) {
    case DoubleSkillType::Shield: return 0;
    case DoubleSkillType::Sprint: return 6;
    case DoubleSkillType::GetGold: return 10;
    case DoubleSkillType::AddScore: return 16;
    case DoubleSkillType::AddGems: return 21;
  }
  return 0;
}

bool DoubleSkillData::ApplyUnlocks(std::vector<DoubleSkill>& list, int completedSets) {
  bool changed = false;
  for (DoubleSkill& s : list) {
    // With 10 completed sets the shield (0), sprint (6) and gold (10) are usable, while score (16)
    // and gems (21) are not.
    bool usable = completedSets >= UnlockThreshold(s.skillType);
    changed = changed || usable != s.skillCanuse;
    s.skillCanuse = usable;
  }
  return changed;
}

const char* DoubleSkillData::IconName(DoubleSkillType type) {
  switch (type) {
    case DoubleSkillType::Sprint: return "chongci";
    case DoubleSkillType::Shield: return "shield";
    case DoubleSkillType::GetGold: return "A_coins";
    case DoubleSkillType::AddScore: return "A_hgan";
    case DoubleSkillType::AddGems: return "A_gemsa";
  }
  return "";
}

DoubleSkillType DoubleSkillData::ChosenSkill(const std::vector<DoubleSkill>& list) {
  // List order decides between several selected skills, and a selected but locked one is passed
  // over.
  for (const DoubleSkill& s : list)
    if (s.isSelect && s.skillCanuse) return s.skillType;
  return DoubleSkillType::Shield;
}
