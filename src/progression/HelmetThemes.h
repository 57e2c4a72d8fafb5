// Helmet theme enumerations. The identifiers are stored by name in the
// helmet customisation text of the save file, so a shipped name never changes.
//
// Stand-in: the helmet catalogue work adds the theme catalogue to this class.
#pragma once

#include <array>
#include <span>
#include <string_view>

class HelmetThemes {
 public:
  enum class UIOrder : int { First = 0, Second = 1 };
  // none, then 20 themes: two per themed helmet.
  enum class ThemeIdentifier : int {
    none = 0,
    minerBrass, minerLamp, climberChalk, climberRope, rangerMoss, rangerBark, frostIcicle, frostAurora,
    lanternEmber, lanternGlow, rocketFlame, rocketChrome, gliderFeather, gliderSail, springCoil, springBounce,
    turboStripe, turboNitro, ghostMist, ghostShade,
  };
};

inline constexpr std::array<std::string_view, 2> kUIOrderNames{"First", "Second"};
inline constexpr std::array<std::string_view, 21> kThemeIdentifierNames{
    "none",         "minerBrass",  "minerLamp",   "climberChalk",  "climberRope", "rangerMoss", "rangerBark",
    "frostIcicle",  "frostAurora", "lanternEmber", "lanternGlow",  "rocketFlame", "rocketChrome", "gliderFeather",
    "gliderSail",   "springCoil",  "springBounce", "turboStripe",  "turboNitro",  "ghostMist",  "ghostShade"};

inline std::span<const std::string_view> EnumNames(HelmetThemes::UIOrder) { return kUIOrderNames; }
inline std::span<const std::string_view> EnumNames(HelmetThemes::ThemeIdentifier) { return kThemeIdentifierNames; }
