// The double-skill catalogue ("Text/Task/doubleSkill") and the rules that
// keep the player's own list of skills: seeding it from the catalogue,
// unlocking by completed mission sets, and which skill a run uses.
#pragma once

#include "pickups/DoubleSkill.h"

#include <optional>
#include <string>
#include <vector>

class PlayerInfo;

class DoubleSkillData {
 public:
  static constexpr const char* kResource = "Text/Task/doubleSkill";
  // The catalogue read by LoadDoubleSkill, the current engine's (each reads
  // its own resources); empty when there is no engine.
  static const std::vector<DoubleSkill>& Catalogue();

  // Read once at start-up; nothing (logged) for a missing or empty file.
  static std::vector<DoubleSkill> LoadDoubleSkill();
  static std::vector<DoubleSkill> LoadFrom(const std::optional<std::string>& text);
  // Authoring: the catalogue back in its own format under the data folder.
  static bool SaveDoubleSkill();
  static std::string ToResourceText(const std::vector<DoubleSkill>& skills);

  // Every catalogue kind the player's list lacks is added (kinds it has are
  // kept as they are), so seeding twice, or after the "initDoubleSkill"
  // preference was lost, never duplicates one. True when it added any.
  static bool MergeInto(std::vector<DoubleSkill>& list, const std::vector<DoubleSkill>& catalogue);
  static void SeedProfile(PlayerInfo& profile);

  // Completed mission sets a kind needs; the shield needs none.
  static int UnlockThreshold(DoubleSkillType type);
  // skillCanuse of each skill from the completed sets; true when one changed.
  static bool ApplyUnlocks(std::vector<DoubleSkill>& list, int completedSets);

  // The sprite that stands for a kind (the HUD's skill button, the choice).
  static const char* IconName(DoubleSkillType type);

  // The kind a run fires: the chosen one when it is usable, else the shield.
  static DoubleSkillType ChosenSkill(const std::vector<DoubleSkill>& list);
};
