// STAND-IN until the missions and their popup land: "Task_popup" shows the
// score multiplier and three entries with the progress the run has
// reported so far. The real mission sets, skips and rewards come with the
// real popup, which keeps this name.
#pragma once

#include "common/LanguageKey.h"
#include "progression/TaskTarget.h"
#include "ui/UIBaseScreen.h"

#include <array>

class TaskPopup : public UIBaseScreen {
 public:
  struct Entry {
    common::LanguageKey text;  // a format with the goal as {0}
    TaskTarget target;
    int goal;
  };
  static const std::array<Entry, 3>& Entries();

  void Show() override;
};
