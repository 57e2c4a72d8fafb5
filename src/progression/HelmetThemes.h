// Helmet theme enumerations. The identifiers are stored by name in the
// helmet customisation text of the save file, so a shipped name never changes.
//
// The theme catalogue ("Text/HelmetThemes") is read once at start-up; a
// helmet's themes are listed in UIOrder order, so theme index i (1 or 2) is
// list entry i - 1 and also the slot i - 1.
#pragma once

#include "common/LanguageKey.h"
#include "engine/Math.h"
#include "pickups/HelmAbility.h"
#include "progression/Helmets.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
  using Rgba = std::array<uint8_t, 4>;

  struct HelmetTheme {
    int price = 0;
    Helmets::UnlockType unlockType = Helmets::UnlockType::alwaysUnlocked;
    Rgba buttonBgColor{};
    Rgba buttonIconColor{};
    common::LanguageKey powerName = common::LanguageKey::None;
    UIOrder uiOrder = UIOrder::First;
    HelmAbility power = HelmAbility::None;
    ThemeIdentifier identifier = ThemeIdentifier::none;
    std::string iconName;
    static HelmetTheme Parse(const std::string& text);
    std::string ToJson() const;
  };

  static HelmetThemes& Instance();  // the engine's catalogue
  // Per helmet, in theme-index order (index i >= 1 is entry i - 1).
  std::map<Helmets::HelmType, std::vector<HelmetTheme>> helmetThemes;

  static bool Load();
  static bool LoadFrom(const std::optional<std::string>& text);
  static bool DoesHelmHaveThemes(Helmets::HelmType helmet);
  static const std::vector<HelmetTheme>* ThemesOf(Helmets::HelmType helmet);
  static ThemeIdentifier GetThemeIdentifier(Helmets::HelmType helmet, int tIndex);
  // The theme at a theme index (1-based); null outside the list.
  static const HelmetTheme* ThemeAt(Helmets::HelmType helmet, int themeIndex);
  static std::string GetHelmPowerName(Helmets::HelmType helmet, HelmAbility power);
  // Authoring checks: a UIOrder slot used twice by one helmet's themes.
  static bool ValidateUIOrder(Helmets::HelmType helmet);
  static bool VerifyData();
  // "r,g,b,a"; fewer than four parts give all zero, a bad part gives 0.
  static Rgba ParseColor(const std::string& text);
  static std::string FormatColor(const Rgba& c);
};

inline constexpr std::array<std::string_view, 2> kUIOrderNames{"First", "Second"};
inline constexpr std::array<std::string_view, 21> kThemeIdentifierNames{
    "none",         "minerBrass",  "minerLamp",   "climberChalk",  "climberRope", "rangerMoss", "rangerBark",
    "frostIcicle",  "frostAurora", "lanternEmber", "lanternGlow",  "rocketFlame", "rocketChrome", "gliderFeather",
    "gliderSail",   "springCoil",  "springBounce", "turboStripe",  "turboNitro",  "ghostMist",  "ghostShade"};

inline std::span<const std::string_view> EnumNames(HelmetThemes::UIOrder) { return kUIOrderNames; }
inline std::span<const std::string_view> EnumNames(HelmetThemes::ThemeIdentifier) { return kThemeIdentifierNames; }
