// "Task_popup": the three missions of the current set with their check
// boxes, the set's progress and what finishing it earns, and once a day a
// skip of one open mission for watching an advertisement.
#pragma once

#include "progression/TasksData.h"
#include "ui/UIBaseScreen.h"

#include <array>
#include <functional>
#include <string>

class TaskPopup : public UIBaseScreen {
 public:
  void Init() override;
  void Show() override;
  void Hide() override;

  // Redraws from the missions, unless nothing changed since the last drawing.
  void RefreshContents();
  // The skip buttons 1 to 3 (index 0 to 2).
  void OnClickSkip(int index);
  // The day a skip was last used is stored as this date.
  std::function<std::string()> today;
  // Draws 1..99 to pick which skip is offered; tests fix it.
  std::function<int()> skipDraw;

  int redraws() const { return redraws_; }
  bool skipShown(int index) const;

 private:
  void LabelAndNumberUpdate(int index, const TaskInfo& info);
  std::string Today() const;

  std::array<TaskInfo, 3> cachedTaskInfo_{};
  int cachedTaskSet_ = -1;
  std::string cachedDay_;
  bool hasCached_ = false;
  int redraws_ = 0;
  std::array<bool, 3> skipOn_{};
  std::string offerDay_;
};
