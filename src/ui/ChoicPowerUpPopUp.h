// The double-skill choice ("ChoicPowerUpPopUp", opened from the menu): one
// row per skill in the player's list, locked ones telling what unlocks them,
// usable ones offering a choose button; the chosen one is what the next run
// fires on a double tap.
#pragma once

#include "pickups/DoubleSkill.h"
#include "ui/UIBaseScreen.h"

#include <vector>

namespace engine::ui {
class Label;
class Sprite;
class TouchArea;
}  // namespace engine::ui

class ChoicPowerUpPopUp;

class ChoicPoweUpButton : public engine::Component {
 public:
  ChoicPoweUpButton() { SetTicks(false, false); }

  DoubleSkill _data;
  ChoicPowerUpPopUp* popup = nullptr;
  int index = 0;

  void Awake() override;
  void SetData(const DoubleSkill& skill);
  void UpdateUIInfo();
  void OnClickUserSkill();
  // The name of a kind as the row shows it.
  static const char* SkillName(DoubleSkillType type);
  // What the row shows now, for tests and the stager.
  bool chooseShown() const;
  bool lockShown() const;

 private:
  engine::ui::Label* SkillName_ = nullptr;
  engine::ui::Label* SkillDesCription_ = nullptr;
  engine::ui::Label* SkillUnLock_ = nullptr;
  engine::ui::Sprite* SkillIcon_ = nullptr;
  engine::ui::TouchArea* SkillUse_ = nullptr;
  engine::GameObject* chosenMark_ = nullptr;
};

class ChoicPowerUpPopUp : public UIBaseScreen {
 public:
  static ChoicPowerUpPopUp* instance;
  static constexpr const char* kRowTemplate = "Prefabs/popups/ChoicPoweUpButton";

  std::vector<ChoicPoweUpButton*> choicPoweUpButtons;

  void Init() override;
  void Show() override;
  void OnDestroy() override;
  void SetChildInfo();
  // Only the chosen kind keeps its mark; the game fires it from now on.
  void UpdateDoubleSkliis(DoubleSkillType chosen);

 private:
  engine::Transform* table_ = nullptr;
};
