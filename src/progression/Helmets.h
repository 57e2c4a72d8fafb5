// The helmet enumerations. Values are exchanged as integers; the names are
// the keys of the helmet files ("Text/Helm", "Text/HelmetThemes") and are
// stored in the save file, so a shipped name never changes.
//
// The catalogue ("Text/Helm" and its display order "Text/HelmOrder") is
// read once at start-up and only read afterwards; it is state of the engine
// (a service), so engines and tests never share it.
#pragma once

#include "common/LanguageKey.h"

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Helmets {
 public:
  // 14 values: notset, the default helmet, and twelve more.
  enum class HelmType : int {
    notset = 0,
    normal = 1,
    miner = 2,
    climber = 3,
    ranger = 4,
    frost = 5,
    lantern = 6,
    rocket = 7,
    glider = 8,
    spring = 9,
    turbo = 10,
    ghost = 11,
    antler = 12,
    crystal = 13,
  };
  enum class UnlockType : int { alwaysUnlocked = 0, free = 1, coins = 2, hiddenUntillUnlocked = 3, keys = 4 };

  struct Helm {
    common::LanguageKey name = common::LanguageKey::None;
    std::string helmModelName;
    int price = 0;
    UnlockType unlockType = UnlockType::alwaysUnlocked;
    common::LanguageKey description = common::LanguageKey::None;
    // Bad names inside the record are logged and leave the field at 0.
    static Helm Parse(const std::string& text);
    std::string ToJson() const;
  };

  static constexpr const char* path = "Text/Helm";
  static Helmets& Instance();  // the engine's catalogue
  std::map<HelmType, Helm> helmData;
  std::vector<HelmType> helmOrder;  // display order

  // True only when both the helmets and their order were read.
  static bool Load();
  // Loads from texts (nothing for a missing one); what Load uses.
  static bool LoadFrom(const std::optional<std::string>& helmText, const std::optional<std::string>& orderText);
  static const Helm* Get(HelmType type);
  const Helm* Find(HelmType helmet) const {
    auto it = helmData.find(helmet);
    return it == helmData.end() ? nullptr : &it->second;
  }
};

inline constexpr std::array<std::string_view, 14> kHelmTypeNames{
    "notset", "normal", "miner", "climber", "ranger", "frost", "lantern",
    "rocket", "glider", "spring", "turbo", "ghost", "antler", "crystal"};
inline constexpr std::array<std::string_view, 5> kHelmUnlockTypeNames{"alwaysUnlocked", "free", "coins",
                                                                       "hiddenUntillUnlocked", "keys"};

inline std::span<const std::string_view> EnumNames(Helmets::HelmType) { return kHelmTypeNames; }
inline std::span<const std::string_view> EnumNames(Helmets::UnlockType) { return kHelmUnlockTypeNames; }
