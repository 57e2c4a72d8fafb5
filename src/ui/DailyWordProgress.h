// The daily word on the menu and the HUD: the letters collected so far (the
// missing ones as dashes) and the word's time left, "DAILY WORD 05:12:09",
// refreshed once a whole second and at every letter. Hidden while there is
// no word, once it ran out, and once it was completed and paid.
#pragma once

#include "engine/Component.h"

#include <string>

namespace engine::ui {
class Label;
}

class DailyWordProgress : public engine::Component {
 public:
  DailyWordProgress() { SetTicks(true, false); }

  void Awake() override;
  void Update() override;

  // "T R _ _ N": collected letters, the others as "_".
  static std::string LettersText(const std::string& word, int mask);
  // prefix + " hh:mm:ss"; zeros once the time ran out.
  static std::string TimerText(const std::string& prefix, double secondsLeft);

 private:
  void Refresh();
  engine::ui::Label* letters_ = nullptr;
  engine::ui::Label* timer_ = nullptr;
  long long shownSecond_ = -1;
  bool dirty_ = true;
};
