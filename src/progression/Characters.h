// The characters: their enumerations and the catalogue ("Characters/data")
// that gives each playable character its name, price, unlock rule and place
// in the selection list. Values are exchanged as integers; the names are the
// keys of the catalogue and are stored in the save file, so a shipped name
// never changes.
//
// The catalogue is one per engine, filled once at start-up and only read
// afterwards.
#pragma once

#include "common/LanguageKey.h"
#include "progression/TaskTarget.h"

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Resources;
}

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

  struct Model {
    common::LanguageKey name = common::LanguageKey::None;
    std::string modelName;
    int Price = 0;  // tokens that make it owned; also its price in coins or keys
    UnlockType unlockType = UnlockType::free;
    std::string scrollSprite2dName;
    std::string symbolName;
    std::string symbolSprite2dName;
    TaskTarget taskTargetKey = TaskTarget::none;  // reported once when bought with coins
    int order = 0;                                // place in the selection list, 0-based
    int sex = 0;

    // Nothing for an empty text, one that is not an object, or an empty object.
    static std::optional<Model> Parse(const std::string& text);
    std::string ToJson() const;
  };

  static constexpr const char* kResource = "Characters/data";

  // The engine's catalogue.
  static Characters& Instance();

  // False, keeping what was loaded before, for a missing or empty resource,
  // a text that is not an object, or an object without members.
  bool LoadFile(const engine::Resources& resources);
  bool LoadText(const std::string& text);
  // The catalogue in the resource's form (authoring).
  std::optional<std::string> SaveText() const;

  // Absent until a load succeeds.
  std::optional<std::map<CharacterType, Model>> characterData;
  std::vector<CharacterType> characterOrder;

  const Model* Find(CharacterType character) const;
};

inline constexpr std::array<std::string_view, 14> kCharacterTypeNames{
    "rowan", "maple", "flint", "juniper", "basalt", "aspen", "cinder",
    "willow", "none", "quarry", "birch", "sleet", "hazel", "ember"};
inline constexpr std::array<std::string_view, 4> kCharacterUnlockTypeNames{"free", "symbols", "coins", "keys"};

inline std::span<const std::string_view> EnumNames(Characters::CharacterType) { return kCharacterTypeNames; }
inline std::span<const std::string_view> EnumNames(Characters::UnlockType) { return kCharacterUnlockTypeNames; }
