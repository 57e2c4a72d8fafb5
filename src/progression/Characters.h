// The character enumerations. Values are exchanged as integers; the names are
// the keys of the character catalogue ("Characters/data") and are stored in
// the save file, so a shipped name never changes.
//
// Stand-in: the character catalogue work adds the catalogue (models, prices,
// order) to this class; the profile only needs the kinds and their names.
#pragma once

#include <array>
#include <span>
#include <string_view>

class Characters {
 public:
  // 14 values; 8 is "no character".
  enum class CharacterType : int {
    rowan = 0,
    maple = 1,
    flint = 2,
    juniper = 3,
    basalt = 4,
    aspen = 5,
    cinder = 6,
    willow = 7,
    none = 8,
    quarry = 9,
    birch = 10,
    sleet = 11,
    hazel = 12,
    ember = 13,
  };
  enum class UnlockType : int { free = 0, symbols = 1, coins = 2, keys = 3 };
};

inline constexpr std::array<std::string_view, 14> kCharacterTypeNames{
    "rowan", "maple", "flint", "juniper", "basalt", "aspen", "cinder",
    "willow", "none", "quarry", "birch", "sleet", "hazel", "ember"};
inline constexpr std::array<std::string_view, 4> kCharacterUnlockTypeNames{"free", "symbols", "coins", "keys"};

inline std::span<const std::string_view> EnumNames(Characters::CharacterType) { return kCharacterTypeNames; }
inline std::span<const std::string_view> EnumNames(Characters::UnlockType) { return kCharacterUnlockTypeNames; }
