// The character screen's action button: which state wins, in order.
#include "ProgressionFixture.h"

#include "ui/CharacterScreenSelectButton.h"

using namespace progression_test;
using S = CharacterScreenSelectButton::ButtonStates;

TEST_F(CatalogueFixture, TheButtonStatesInTheirOrder) {
  struct Case {
    const char* what;
    // The position decides the video offer, not the character: maple not owned gives freeWatch at
    // index 1 on any outfit, but lockedTheme at index 2 with outfit 1.
    int index;
    C character;
    int outfit;
    bool ownCharacter, ownOutfit;
    S state;
  } cases[] = {
      {"the second runner, not owned, for a video", 1, C::maple, 0, false, false, S::freeWatch},
      {"... even on an outfit", 1, C::maple, 1, false, false, S::freeWatch},
      {"the second runner owned follows the rules", 1, C::maple, 0, true, false, S::select},
      {"free", 0, C::rowan, 0, false, false, S::select},
      {"an outfit of a runner not owned", 2, C::maple, 1, false, false, S::lockedTheme},
      {"a runner by tokens", 3, C::aspen, 0, false, false, S::lockedSymbol},
      {"a runner for gems", 2, C::flint, 0, false, false, S::buy},
      {"an owned runner's own look", 2, C::maple, 0, true, false, S::select},
      {"an owned runner's outfit not bought", 2, C::maple, 2, true, false, S::buy},
      {"... bought", 2, C::maple, 2, true, true, S::select},
      {"an outfit by tokens", 2, C::maple, 3, true, false, S::lockedSymbol},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one profile, and a character is owned through its symbols. Taking them away
    // first stops ownership from carrying over from the row before.
    profile.DecreaseSymbol(c.character, 1000);
    if (c.ownCharacter) profile.CollectSymbol(c.character, 1000);
    // An unlocked outfit is not locked again within the loop. The row where maple's outfit 2 is
    // not bought must therefore stay ahead of the one where it is.
    if (c.ownOutfit) profile.UnlockTheme(c.character, c.outfit);
    EXPECT_EQ(CharacterScreenSelectButton::ReloadButton(c.index, c.character, c.outfit), c.state);
  }
}
