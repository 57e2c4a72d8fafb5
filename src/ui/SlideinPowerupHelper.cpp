/*
 * Runs the row of boost buttons from set-up to spending. The row sets each button up once, slides
 * in those whose item the player holds, and hides them on a timer, at the game's end or when the
 * revive popup appears. A button does its own sliding and colouring per frame and passes a tap
 * back to the row by index. The row alone decides whether the tap counts, sets off the effect and
 * takes the item. Whether a button accepts touches also tells it, on arrival, if it has slid in or
 * out.
 */
#include "ui/SlideinPowerupHelper.h"

#include "common/SingleInstance.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/Label.h"
#include "engine/ui/TouchArea.h"
#include "engine/ui/Widget.h"
#include "profile/PlayerInfo.h"
#include "progression/TasksManager.h"
#include "run/Game.h"
#include "run/GameStats.h"
#include "ui/UIScreenController.h"

#include <string>

namespace {
// Held as a service of the current engine, so listeners belong to that engine and not to a static
// shared by the whole process.
struct BoostEvents {
  engine::Event<> headstart, scoreBoost;
};
}  // namespace

engine::Event<>& SlideinPowerupHelper::OnHeadstartActivated() {
  return engine::Engine::Current().Service<BoostEvents>().headstart;
}
engine::Event<>& SlideinPowerupHelper::OnScoreBoostActivated() {
  return engine::Engine::Current().Service<BoostEvents>().scoreBoost;
}

// --- a button -------------------------------------------------------------------------

void SlideinPowerupButton::InitSlideinButton(SlideinPowerupHelper* row, int i, PropType type, engine::Vec3 position) {
  // The touch area, panel and label are each optional; every later use checks for null. The row
  // calls this once per button, since a second call would add the three touch listeners again.
  _helper = row;
  index = i;
  propType = type;
  touch_ = GetComponent<engine::ui::Button>();
  if (engine::Transform* bg = transform()->Find("Background")) _background = bg->gameObject()->GetComponent<engine::ui::Panel>();
  if (engine::Transform* amount = transform()->Find("Amount")) _amount = amount->gameObject()->GetComponent<engine::ui::Label>();
  if (touch_) {
    listeners += touch_->onPress.Add([this] { OnPressButton(); });
    listeners += touch_->onRelease.Add([this] { OnReleaseButton(); });
    listeners += touch_->onClick.Add([this] { Send(); });
  }
  transform()->SetLocalPosition(position);
  target_ = position;
  UpdateAmount();
  _counter = 0;
  SetCollider(false);
  hasInit = true;
  // Parked off the screen's edge it is out of sight and out of the layout.
  gameObject()->SetActive(false);
}

bool SlideinPowerupButton::colliderEnabled() const { return touch_ && touch_->interactable; }

void SlideinPowerupButton::SetCollider(bool on) {
  if (touch_) touch_->interactable = on;
}

void SlideinPowerupButton::UpdateAmount() {
  if (_amount) _amount->SetNumber(PlayerInfo::Instance().GetUpgradeAmount(propType));
}

// The slide starts from the off position each time, even if the button was still on its way out.
// Touches go on first, because Update would otherwise switch the button off on arrival.
void SlideinPowerupButton::Show(engine::Vec3 off, engine::Vec3 on) {
  gameObject()->SetActive(true);
  SetCollider(true);
  ResetPowerupButtonColor();
  transform()->SetLocalPosition(off);
  target_ = on;
  moving_ = true;
}

void SlideinPowerupButton::Hide(bool instant, engine::Vec3 off) {
  // Touches stop as the slide out begins, not when it ends, so a button on its way out can't spend
  // anything.
  SetCollider(false);
  target_ = off;
  moving_ = !instant;
  if (instant) {
    transform()->SetLocalPosition(off);
    gameObject()->SetActive(false);
  }
}

void SlideinPowerupButton::Update() {
  // Real time: the row slides on while the game's clock stands still.
  float dt = engine().time().unscaledDeltaTime();
  if (moving_) {
    engine::Vec3 p = transform()->localPosition();
    // Each step covers a share of the distance left: at 60 frames a second a sixth, so from -150
    // towards 80 the first step is about 38. The cap at 1 makes a frame longer than 0.1 s land on
    // the target instead of passing it.
    engine::Vec3 next = p + (target_ - p) * std::min(1.0f, kSpring * dt);
    // Easing by shares alone would only creep closer, so the last half unit is snapped.
    bool arrived = engine::Length(target_ - next) < 0.5f;
    if (arrived) {
      next = target_;
      moving_ = false;
    }
    transform()->SetLocalPosition(next);
    if (arrived && !colliderEnabled()) {
      gameObject()->SetActive(false);  // slid out
      return;
    }
  }
  if (fade_ > 0.0f && _background) {
    fade_ = std::max(0.0f, fade_ - dt);
    // With 0.3 s left the colour is fully active, with 0.15 s halfway, at 0 inactive.
    _background->color = engine::Color::Lerp(INACTIVE_BUTTON_BACKGROUND_COLOR, ACTIVE_BUTTON_BACKGROUND_COLOR, fade_ / 0.3f);
  }
}

void SlideinPowerupButton::OnPressButton() {
  Game* game = Game::Instance();
  if (game && game->isPaused()) return;
  // A zero fade keeps Update off the colour, so it holds for as long as the finger is down.
  fade_ = 0.0f;
  if (_background) _background->color = ACTIVE_BUTTON_BACKGROUND_COLOR;
}

void SlideinPowerupButton::OnReleaseButton() {
  Game* game = Game::Instance();
  if (game && game->isPaused()) return;
  fade_ = 0.3f;
}

void SlideinPowerupButton::ResetPowerupButtonColor() {
  fade_ = 0.0f;
  if (_background) _background->color = INACTIVE_BUTTON_BACKGROUND_COLOR;
}

void SlideinPowerupButton::Send() {
  if (!hasInit || !_helper) {
    engine::Log::Warning(gameObject()->name() + " was used without being initialized");
    return;
  }
  _helper->SlideinPowerupClicked(index);
}

// --- the row ----------------------------------------------------------------------------

SlideinPowerupHelper* SlideinPowerupHelper::Instance() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? e->FindCached<SlideinPowerupHelper>() : nullptr;
}

void SlideinPowerupHelper::Awake() {
  if (powerupButtons.empty()) {
    // Children are numbered without gaps: the search ends at the first missing number, so with 0
    // and 2 present only 0 is found. Buttons assigned beforehand skip the search.
    for (int i = 0;; ++i) {
      engine::Transform* t = transform()->Find("SlideinButton" + std::to_string(i));
      if (!t) break;
      auto* b = t->gameObject()->GetComponent<SlideinPowerupButton>();
      if (!b) b = t->gameObject()->AddComponent<SlideinPowerupButton>();
      powerupButtons.push_back(b);
    }
  }
  InitHelper();
  if (UIScreenController* ui = UIScreenController::Instance())
    listeners += ui->OnChangedScreen.Add([this](const std::string& screen) {
      if (screen == "SaveMePopup") HidePowerups();
    });
}

void SlideinPowerupHelper::OnDestroy() {
  rowListeners_.Clear();
  gameEnded_ = {};
}

void SlideinPowerupHelper::InitHelper() {
  // Both Awake and ShowPowerups come through here; the flag keeps the listeners from being added
  // twice.
  if (_hasInited) return;
  for (size_t i = 0; i < powerupButtons.size(); ++i) {
    SlideinPowerupButton* b = powerupButtons[i];
    // A button beyond the end of the type list gets _notset, and ShowPowerup never shows it.
    PropType type = i < types.size() ? types[i] : PropType::_notset;
    b->InitSlideinButton(this, static_cast<int>(i), type, positionOff + Spot(1.0f));
    rowListeners_ += PlayerInfo::Instance().onPowerupAmountChanged.Add([b] { b->UpdateAmount(); });
  }
  _hasInited = true;
}

void SlideinPowerupHelper::ShowPowerups() {
  InitHelper();
  for (size_t i = 0; i < powerupButtons.size(); ++i) ShowPowerup(static_cast<int>(i));
  // Dropping the old timer first gives a repeated show its full five seconds, instead of being cut
  // short by the earlier one.
  CancelInvoke("HidePowerups");
  gameEnded_ = Game::OnGameEnded().Add([this] { HidePowerups(); });
  shown_ = true;
  Invoke("HidePowerups", kShowSeconds, [this] { HidePowerups(); });
}

void SlideinPowerupHelper::ShowPowerup(int index) {
  if (index < 0 || static_cast<size_t>(index) >= powerupButtons.size() || static_cast<size_t>(index) >= types.size()) return;
  // A button whose item has run out stays parked, and the others keep their own places: button 1
  // slides from (-150, 96) to (80, 96) even when button 0 is missing.
  if (PlayerInfo::Instance().GetUpgradeAmount(types[static_cast<size_t>(index)]) < 1) return;
  float i = static_cast<float>(index);
  powerupButtons[static_cast<size_t>(index)]->Show(positionOff + Spot(i), positionOn + Spot(i));
}

void SlideinPowerupHelper::HidePowerups() {
  // Hiding early must also stop the timer, or it could cut short a later show. The overload taking
  // a flag leaves the timer alone.
  CancelInvoke("HidePowerups");
  HidePowerups(false);
}

void SlideinPowerupHelper::HidePowerups(bool instant) {
  gameEnded_ = {};
  shown_ = false;
  for (size_t i = 0; i < powerupButtons.size(); ++i) HidePowerup(instant, static_cast<int>(i));
}

void SlideinPowerupHelper::HidePowerup(bool instant, int index) {
  if (!_hasInited || index < 0 || static_cast<size_t>(index) >= powerupButtons.size()) return;
  // All buttons share one parking place, one step up at (-150, 96), so button 0 also moves from y
  // 0 to 96 as it leaves.
  powerupButtons[static_cast<size_t>(index)]->Hide(instant, positionOff + Spot(1.0f));
}

void SlideinPowerupHelper::SlideinPowerupClicked(int index) {
  if (index < 0 || static_cast<size_t>(index) >= powerupButtons.size() || static_cast<size_t>(index) >= types.size()) return;
  Game* game = Game::Instance();
  // A tap while paused, after the runner died or on a hidden button spends nothing.
  if (!game || game->isPaused() || game->isDead || !game->IsInGame) return;
  if (!powerupButtons[static_cast<size_t>(index)]->colliderEnabled()) return;
  PropType type = types[static_cast<size_t>(index)];
  PlayerInfo& profile = PlayerInfo::Instance();
  // The count is read again here, as it may have changed since the button slid in.
  if (profile.GetUpgradeAmount(type) < 1) return;
  switch (type) {
    case PropType::scorebooster:
      GameStats::Instance().SetScoreBoosterActivated(true);
      TasksManager::Instance().PlayerDidThis(TaskTarget::ScoreBooster, 1);
      OnScoreBoostActivated().Raise();
      // Hiding turns the button's touches off at once, so a quick second tap fails the
      // colliderEnabled check above and spends no second item.
      HidePowerup(false, index);
      break;
    case PropType::headstart2000:
      HidePowerup(false, index);
      TasksManager::Instance().PlayerDidThis(TaskTarget::Headstart, 1);
      OnHeadstartActivated().Raise();
      game->Megaheadstart();
      break;
    case PropType::doubleMultiplier:
    case PropType::coinmagnet:
    case PropType::flypack:
    case PropType::shield:
    case PropType::_notset:
    case PropType::chest:
    case PropType::helmet:
    case PropType::sprintStart:
    case PropType::supershoes:
    case PropType::letters:
    case PropType::gem:
    case PropType::springJump:
    case PropType::sprint:
    case PropType::ChargeEnergy: break;
  }
  // The item is taken last, so whatever the effect calls or notifies still finds it in the
  // profile's count.
  profile.UseUpgrade(type);
}
