// The chargeable skills a player picks between runs. The kinds are stored by
// name in the save file.
//
// Stand-in: the double-skill work adds the catalogue, the JSON form and the
// choice screen; the profile keeps the player's list of these records.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>

enum class DoubleSkillType : int { Sprint = 0, Shield = 1, GetGold = 2, AddScore = 3, AddGems = 4 };

inline constexpr std::array<std::string_view, 5> kDoubleSkillTypeNames{"Sprint", "Shield", "GetGold", "AddScore",
                                                                        "AddGems"};
inline std::span<const std::string_view> EnumNames(DoubleSkillType) { return kDoubleSkillTypeNames; }

class DoubleSkill {
 public:
  DoubleSkill() = default;
  DoubleSkill(DoubleSkillType type, bool selected, std::string description, bool usable, std::string requirement)
      : skillType(type),
        isSelect(selected),
        skillDescription(std::move(description)),
        skillCanuse(usable),
        requries(std::move(requirement)) {}

  DoubleSkillType skillType = DoubleSkillType::Sprint;
  bool isSelect = false;
  std::string skillDescription;
  bool skillCanuse = false;
  std::string requries;

  bool operator==(const DoubleSkill&) const = default;
};
