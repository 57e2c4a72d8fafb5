// The daily word's letter on offer on the track: the first letter of the word
// not collected yet (0 when none). Letter pickups show it and hear when it
// changes; a collected one comes back here.
#pragma once

#include "engine/Event.h"

class DailyLetterPickupManager {
 public:
  static DailyLetterPickupManager& Instance();

  char letter = 0;
  // Live letter pickups take the new letter (0: they hide).
  engine::Event<char> OnLetterChanged;

  void UpdateLetter();
  // A letter pickup was collected: the pickup score, the letter into the
  // profile (which pays a completed word), the run's count of letters.
  // The letter on offer moves on when the pickup calls UpdateLetter.
  void CollectLetter(char collected);
};
