// Helmet theme enumerations. The identifiers are stored by name in the
// helmet customisation text of the save file, so a shipped name never changes.
//
// The theme catalogue ("Text/HelmetThemes") is one per engine; its loader
// comes with the helmet power-ups, the shop reads the records here.
#pragma once

#include "common/LanguageKey.h"
#include "progression/Color32.h"
#include "pickups/Helmet.h"
#include "progression/Helmets.h"

#include <array>
#include <map>
#include <span>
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

  struct HelmetTheme {
    int price = 0;
    Helmets::UnlockType unlockType = Helmets::UnlockType::alwaysUnlocked;
    Color32 buttonBgColor;
    Color32 buttonIconColor;
    common::LanguageKey powerName = common::LanguageKey::None;
    UIOrder uiOrder = UIOrder::First;
    Helmet::HelmAbility power = Helmet::HelmAbility::None;
    ThemeIdentifier identifier = ThemeIdentifier::none;
    std::string iconName;
  };

  static HelmetThemes& Instance();
  // Per helmet, in theme-index order (index i >= 1 is entry i - 1).
  std::map<Helmets::HelmType, std::vector<HelmetTheme>> helmetThemes;

  bool DoesHelmHaveThemes(Helmets::HelmType helmet) const { return helmetThemes.count(helmet) != 0; }
  // The identifier of the helmet's theme in that slot; none when there is
  // none. A negative index is a caller's mistake: logged, and the first
  // identifier answers.
  ThemeIdentifier GetThemeIdentifier(Helmets::HelmType helmet, int tIndex) const;
  // The theme at a theme index (1-based); null outside the list.
  const HelmetTheme* ThemeAt(Helmets::HelmType helmet, int themeIndex) const;
};

inline constexpr std::array<std::string_view, 2> kUIOrderNames{"First", "Second"};
inline constexpr std::array<std::string_view, 21> kThemeIdentifierNames{
    "none",         "minerBrass",  "minerLamp",   "climberChalk",  "climberRope", "rangerMoss", "rangerBark",
    "frostIcicle",  "frostAurora", "lanternEmber", "lanternGlow",  "rocketFlame", "rocketChrome", "gliderFeather",
    "gliderSail",   "springCoil",  "springBounce", "turboStripe",  "turboNitro",  "ghostMist",  "ghostShade"};

inline std::span<const std::string_view> EnumNames(HelmetThemes::UIOrder) { return kUIOrderNames; }
inline std::span<const std::string_view> EnumNames(HelmetThemes::ThemeIdentifier) { return kThemeIdentifierNames; }
