// The settings popup ("SettingsPopup"): sound on or off, kept in the
// preferences the moment it changes.
#pragma once

#include "ui/UIBaseScreen.h"

namespace engine::ui {
class Label;
class Toggle;
}  // namespace engine::ui

class SettingsPopup : public UIBaseScreen {
 public:
  void Init() override;
  void Show() override;
  void SetSound(bool on);

 private:
  void ShowState();
  engine::ui::Toggle* soundToggle_ = nullptr;
  engine::ui::Label* soundState_ = nullptr;
};
