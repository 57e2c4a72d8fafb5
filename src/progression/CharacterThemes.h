// The characters' outfits ("Text/CharacterThemes"). Outfit index 0 is a
// character's own look and has no record; index i >= 1 is list entry i - 1.
#pragma once

#include "common/LanguageKey.h"
#include "progression/Characters.h"
#include "progression/Color32.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Resources;
}

struct CharacterTheme {
  int price = 0;
  Characters::UnlockType unlockType = Characters::UnlockType::free;
  Color32 buttonBgColor;
  Color32 buttonIconColor;
  bool isNewInThisUpdate = false;
  common::LanguageKey unlockDescription = common::LanguageKey::None;
  common::LanguageKey title = common::LanguageKey::None;
  std::string description;
  int uiPriority = 0;

  // The texts a record falls back to when it names a key that does not exist.
  static constexpr common::LanguageKey kDefaultTitle = common::LanguageKey::OutfitTitleDefault;
  static constexpr common::LanguageKey kDefaultUnlockDescription = common::LanguageKey::OutfitUnlockDefault;

  // An unknown unlock type reads as coins.
  static CharacterTheme Parse(const std::string& text);
  std::string ToJson() const;
};

class CharacterThemes {
 public:
  using CharacterType = Characters::CharacterType;
  static constexpr const char* kResource = "Text/CharacterThemes";

  static CharacterThemes& Instance();

  // False for a missing or empty resource or a text that is not an object;
  // a member that is not a character, or names one a second time, stops the
  // load there (what was read stays).
  bool LoadFile(const engine::Resources& resources);
  bool LoadText(const std::string& text);
  std::optional<std::string> SaveText() const;

  // Absent until a load succeeds.
  std::optional<std::map<CharacterType, std::vector<CharacterTheme>>> characterCustomThemes;

  const std::vector<CharacterTheme>* TryGetCustomThemesForChar(CharacterType character) const;
  // Null for index 0, a character without outfits and an index outside 1..count.
  const CharacterTheme* GetThemeForCharacter(CharacterType character, int index) const;
  // Outfits besides the character's own look.
  int CountFor(CharacterType character) const;
};
