/*
 * Picks the action offered for a character and outfit from the profile's ownership flags and the
 * unlock type, keeping no state of its own. The checks run in order and the first match wins, so
 * moving one changes the answer.
 */
#include "ui/CharacterScreenSelectButton.h"

#include "profile/PlayerInfo.h"
#include "progression/CharacterThemes.h"

CharacterScreenSelectButton::ButtonStates CharacterScreenSelectButton::ReloadButton(
    int currentIndex, Characters::CharacterType character, int outfit) {
  using U = Characters::UnlockType;
  const PlayerInfo& profile = PlayerInfo::Instance();
  const Characters::Model* model = Characters::Instance().Find(character);
  const CharacterTheme* theme = CharacterThemes::Instance().GetThemeForCharacter(character, outfit);
  const bool outfitShown = outfit >= 1;
  // A found outfit's unlock type overrides the character's. With neither found, symbols stands in,
  // which never leads to buy.
  U unlock = theme ? theme->unlockType : model ? model->unlockType : U::symbols;
  const bool owned = profile.IsCollectionComplete(character);
  if (currentIndex == 1 && !owned) return ButtonStates::freeWatch;
  if (unlock == U::free) return ButtonStates::select;
  if (!owned) {
    if (outfitShown) return ButtonStates::lockedTheme;
    return unlock == U::symbols ? ButtonStates::lockedSymbol : ButtonStates::buy;
  }
  if (!outfitShown || profile.IsThemeUnlockedForCharacter(character, outfit)) return ButtonStates::select;
  return unlock == U::symbols ? ButtonStates::lockedSymbol : ButtonStates::buy;
}
