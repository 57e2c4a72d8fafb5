/*
 * Answers the profile's questions about a character by joining two catalogues: unlock type and
 * price come from Characters, the number of outfits from CharacterThemes. LoadCharacterCatalogues
 * fills both and then hands the link to the profile.
 */
#include "progression/CharacterCatalogLink.h"

#include "common/SingleInstance.h"
#include "profile/PlayerInfo.h"
#include "progression/CharacterThemes.h"
#include "progression/Characters.h"

CharacterCatalogLink& CharacterCatalogLink::Instance() { return common::Service<CharacterCatalogLink>(); }

std::optional<CharacterCatalog::Facts> CharacterCatalogLink::GetCharacter(Characters::CharacterType character) const {
  const Characters::Model* model = Characters::Instance().Find(character);
  if (!model) return std::nullopt;
  return Facts{model->unlockType, model->Price, CharacterThemes::Instance().CountFor(character)};
}

bool LoadCharacterCatalogues(const engine::Resources& resources) {
  // Both loads run before their results are combined, so characters that fail to load do not keep
  // the outfits from being tried.
  bool characters = Characters::Instance().LoadFile(resources);
  bool themes = CharacterThemes::Instance().LoadFile(resources);
  PlayerInfo::Instance().links.characters = &CharacterCatalogLink::Instance();
  return characters && themes;
}
