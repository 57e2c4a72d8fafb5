// The one action under the character shown on the character screen, and
// the state that decides what it does.
#pragma once

#include "progression/Characters.h"

class CharacterScreenSelectButton {
 public:
  enum class ButtonStates { buy = 0, select = 1, lockedTheme = 2, lockedSymbol = 3, unselect = 4, freeWatch = 5 };

  // currentIndex is the character's place in the screen's list: the second
  // runner may be had for a video.
  static ButtonStates ReloadButton(int currentIndex, Characters::CharacterType character, int outfit);
};
