// The character catalogue and its outfits as the profile's ownership rules
// ask for them.
#pragma once

#include "profile/ProfileLinks.h"

namespace engine {
class Resources;
}

class CharacterCatalogLink : public CharacterCatalog {
 public:
  static CharacterCatalogLink& Instance();
  std::optional<Facts> GetCharacter(Characters::CharacterType character) const override;
};

// Loads the characters and their outfits and tells the profile; false when
// either resource could not be read (the game goes on with what loaded).
bool LoadCharacterCatalogues(const engine::Resources& resources);
