// "AchievementPopup": every achievement with its cup, progress and reward,
// and a collect button on the ones reached. It shows the table in memory,
// so reopening never drops progress made since the file was last written.
#pragma once

#include "ui/UIBaseScreen.h"

#include <vector>

namespace engine {
class GameObject;
}

class AchievementPopup : public UIBaseScreen {
 public:
  void Init() override;
  void Show() override;
  void Hide() override;
  // Draws cell i from record i of the table.
  void UpdateCell(int index);
  void OnClickGetReward(int index);
  int cellCount() const { return static_cast<int>(cells_.size()); }

 private:
  void EnsureCells();
  std::vector<engine::GameObject*> cells_;
};
