// The chargeable skills a player picks between runs, one record per skill
// as the player has it. The kinds are stored by name in the save file.
#pragma once

#include <array>
#include <optional>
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

  // {"Name", "Selected", "Description", "Canuse", "Requires"}.
  static std::string ToJson(const DoubleSkill& skill);
  // Only the keys present are set; a text that is not an object gives an empty record.
  static DoubleSkill Parse(const std::string& json);

  // The save file's form: type,selected,description,usable,requirement. A
  // flag is true only when it reads exactly "True". The free texts are
  // escaped so a "," or ";" in them cannot split the record.
  std::string ToFlatString() const;
  // False (the record unchanged) for a text that is not five fields or names no kind.
  bool PopulateFromString(const std::string& text);
};
