/*
 * Ties the sound toggle and its caption to the stored setting: opening the popup reads the setting
 * into both, a change of the toggle writes it back.
 */
#include "ui/SettingsPopup.h"

#include "common/Strings.h"
#include "engine/Engine.h"
#include "engine/ui/Label.h"
#include "engine/ui/TouchArea.h"
#include "profile/Settings.h"

void SettingsPopup::Init() {
  UIBaseScreen::Init();
  if (engine::Transform* t = Node("SoundToggle")) soundToggle_ = t->gameObject()->GetComponent<engine::ui::Toggle>();
  soundState_ = LabelNode("SoundState");
  if (soundToggle_) listeners += soundToggle_->onChange.Add([this](bool on) { SetSound(on); });
}

void SettingsPopup::Show() {
  UIBaseScreen::Show();
  if (soundToggle_) soundToggle_->SetValue(Settings::Instance().soundEnabled());
  ShowState();
}

void SettingsPopup::SetSound(bool on) {
  // An unchanged value is not written again, so a toggle merely brought into line with the setting
  // stores nothing.
  if (Settings::Instance().soundEnabled() != on) Settings::Instance().SetSoundEnabled(on);
  ShowState();
}

void SettingsPopup::ShowState() {
  if (!soundState_) return;
  bool on = Settings::Instance().soundEnabled();
  soundState_->SetText(engine().Service<common::Strings>().Get(on ? common::LanguageKey::On : common::LanguageKey::Off));
}
