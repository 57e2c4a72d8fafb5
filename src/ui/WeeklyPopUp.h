// "WeeklyPopUp": this week's three tasks (fewer in a short week), their
// progress and rewards, the collect buttons, the time left in the week and
// the refresh that an advertisement pays for.
#pragma once

#include "ui/UIBaseScreen.h"

class WeeklyPopUp : public UIBaseScreen {
 public:
  WeeklyPopUp() { SetTicks(true, false); }
  void Init() override;
  void Show() override;
  void Update() override;
  void DrawSlots();
  void OnClickGetTaskReward(int slot);
  void OnClickRefresh();

 private:
  std::string timeText_;
};
