// The revive offer ("SaveMePopup"), queued by the game when the runner has
// died. For ten seconds the player may pay gems or watch a video to run on;
// the price starts at 1 in each run and doubles with every revive, and the
// price decides which ways of paying are offered (video only for the first,
// both for the second, gems only after). Letting the clock run out or
// declining ends the run. However the popup closes, its clock stops with it.
#pragma once

#include "engine/Math.h"
#include "engine/Routine.h"
#include "ui/UIBaseScreen.h"

namespace engine::ui {
class Label;
class Sprite;
class TouchArea;
}  // namespace engine::ui

class SaveMeAnimateClock;

class SaveMePopup : public UIBaseScreen {
 public:
  static constexpr float kOfferSeconds = 10.0f;
  static constexpr float kDeclineLockSeconds = 1.0f;  // the first second ignores a decline

  SaveMeAnimateClock* saveMeAnimateClock = nullptr;
  engine::ui::Label* saveMeButtonLabel = nullptr;
  engine::ui::TouchArea* WatchVideoBtn = nullptr;
  engine::ui::TouchArea* UseKeysBtn = nullptr;
  engine::Vec3 watchVideoPosition{0.0f}, useKeysPosition{0.0f};  // as the template places them
  float timeLeft = 0.0f;

  float getAnimationDuration() const { return kOfferSeconds; }

  void Init() override;
  void Show() override;
  void Hide() override;
  void GainFocus() override;
  void LooseFocus() override;

  // The buttons.
  void UseKeysOnClick();
  void WatchVideoOnClick();
  void DeclineOnClick();
  bool DeclineLocked() const { return timeLeft >= kOfferSeconds - kDeclineLockSeconds; }
  // The video was watched: the revive, without paying gems.
  void RewardedAdCompletedHandler();

  bool videoPending() const { return pendingRequest_ != 0; }
  bool videoButtonShown() const;
  bool keysButtonShown() const;

 private:
  engine::Routine Countdown();
  void LayOutButtons();
  void GrantRevive();
  void SetButtonsInteractable(bool on);
  engine::ui::Label* priceLabel_ = nullptr;
  engine::ui::Label* ownedLabel_ = nullptr;
  int pendingRequest_ = 0;  // the video request this offer waits for; 0 for none
  int nextRequest_ = 0;
};

// The gem button.
class SaveMeButton : public engine::Component {
 public:
  SaveMeButton() { SetTicks(false, false); }
  engine::ui::Label* saveMePrice = nullptr;
  SaveMePopup* saveMePopup = nullptr;
  void Awake() override;
  void OnClick();
};

// The decline button.
class SaveMeCancelButton : public engine::Component {
 public:
  SaveMeCancelButton() { SetTicks(false, false); }
  SaveMePopup* saveMePopup = nullptr;
  void Awake() override;
};

// The countdown bar: a horizontally filled sprite emptying over the offer.
class SaveMeAnimateClock : public engine::Component {
 public:
  SaveMeAnimateClock() { SetTicks(false, false); }
  engine::ui::Sprite* clockSprite = nullptr;
  void Awake() override;
  void SetFraction(float fraction);
  float fraction() const { return fraction_; }

 private:
  float fraction_ = 1.0f;
};
