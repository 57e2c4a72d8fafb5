// The offer row of the run's first seconds: one button per consumable the
// player holds (head start, score booster) slides in from the side, stays 5
// seconds and slides out. A tap spends one. Nothing is spent while the game
// is paused, after the runner died, or on a button that has slid out.
//
// The row sits on the HUD's "PowerupBar" node; its buttons are the children
// named "SlideinButton0", "SlideinButton1", ... each with a "Background"
// panel and an "Amount" label.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "pickups/PropType.h"

#include <vector>

namespace engine::ui {
class Button;
class Label;
class Panel;
}  // namespace engine::ui

class SlideinPowerupHelper;

class SlideinPowerupButton : public engine::Component {
 public:
  static constexpr engine::Color INACTIVE_BUTTON_BACKGROUND_COLOR{0.0f, 0.0f, 0.0f, 128.0f / 255.0f};
  static constexpr engine::Color ACTIVE_BUTTON_BACKGROUND_COLOR{253.0f / 255.0f, 225.0f / 255.0f, 15.0f / 255.0f,
                                                                229.0f / 255.0f};
  static constexpr float kSpring = 10.0f;

  SlideinPowerupButton() { SetTicks(true, false); }

  int index = 0;
  PropType propType = PropType::_notset;
  SlideinPowerupHelper* _helper = nullptr;
  bool hasInit = false;
  engine::ui::Panel* _background = nullptr;
  engine::ui::Label* _amount = nullptr;
  int _counter = 0;

  void Update() override;
  void InitSlideinButton(SlideinPowerupHelper* row, int i, PropType type, engine::Vec3 position);
  void Show(engine::Vec3 off, engine::Vec3 on);
  void Hide(bool instant, engine::Vec3 off);
  void UpdateAmount();
  void Send();
  void OnPressButton();
  void OnReleaseButton();
  void ResetPowerupButtonColor();
  // The button takes touches (its "collider"); off while hidden.
  bool colliderEnabled() const;
  engine::ui::Button* touch() const { return touch_; }

 private:
  void SetCollider(bool on);
  engine::ui::Button* touch_ = nullptr;
  engine::Vec3 target_{0.0f};
  bool moving_ = false;
  float fade_ = 0.0f;  // seconds left of the fade back to the inactive colour
};

class SlideinPowerupHelper : public engine::Component {
 public:
  static SlideinPowerupHelper* Instance();
  // The current engine's.
  static engine::Event<>& OnHeadstartActivated();
  static engine::Event<>& OnScoreBoostActivated();
  static constexpr float kShowSeconds = 5.0f;

  SlideinPowerupHelper() { SetTicks(false, false); }

  std::vector<SlideinPowerupButton*> powerupButtons;
  std::vector<PropType> types{PropType::headstart2000, PropType::scorebooster};
  engine::Vec3 positionOff{-150.0f, 0.0f, 0.0f};
  engine::Vec3 positionOn{80.0f, 0.0f, 0.0f};
  float yOff = 96.0f;
  bool _hasInited = false;

  void Awake() override;
  void OnDestroy() override;
  void InitHelper();
  void ShowPowerups();
  void HidePowerups();
  void HidePowerups(bool instant);
  void ShowPowerup(int index);
  void HidePowerup(bool instant, int index);
  void SlideinPowerupClicked(int index);
  bool shown() const { return shown_; }

 private:
  engine::Vec3 Spot(float steps) const { return engine::Vec3{0.0f, yOff * steps, 0.0f}; }
  engine::SubscriptionSet rowListeners_;
  engine::Subscription gameEnded_;
  bool shown_ = false;
};
