/*
 * Turns button clicks into named messages or into direct calls that start a run. The message
 * senders share one path: the click handler calls Send, MessageTarget picks the receiver, and
 * SendMessageDown passes the name on with the button's own object as sender, from which the
 * controller reads ScreenNameToOpen. The run buttons use no message and call the game and the
 * controller themselves.
 */
#include "ui/UIButtonChangeScreen.h"

#include "engine/Engine.h"
#include "engine/ui/TouchArea.h"
#include "run/Game.h"
#include "run/SaveMeManager.h"
#include "ui/UIBaseScreen.h"
#include "ui/UIMessages.h"
#include "ui/UIScreenController.h"

namespace {

// Needs a TouchArea on the same object; without one nothing is subscribed and clicks do nothing.
// The subscription goes into the component's own set, since the handlers capture the component.
void OnClick(engine::Component& c, std::function<void()> fn, engine::SubscriptionSet& listeners) {
  if (auto* area = c.gameObject()->GetComponent<engine::ui::TouchArea>()) listeners += area->onClick.Add(std::move(fn));
}

// A sender is live while its object shows and its screen (if any) is up.
bool Visible(const engine::Component& c) {
  if (!c.isActiveAndEnabled()) return false;
  auto* screen = c.gameObject()->GetComponentInParent<UIBaseScreen>(true);
  return !screen || screen->isActive;
}

}  // namespace

engine::GameObject* MessageTarget(engine::GameObject* target, engine::GameObject*& remembered) {
  if (target) return target;
  // Only a found root is kept. When there is none yet the field stays null, so the next click
  // looks again.
  if (!remembered) {
    MessageCenter* centre = MessageCenter::Instance();
    if (!centre) {
      engine::Log::Error("MessageCenter called but not instanced.");
      return nullptr;
    }
    remembered = centre->gameObject();
  }
  return remembered;
}

// --- UIButtonChangeScreen ------------------------------------------------------

const char* UIButtonChangeScreen::MessageName(ScreenChangeType type) {
  switch (type) {
    case ScreenChangeType::PushScreen: return "PushScreen";
    case ScreenChangeType::SwitchScreen: return "SwitchScreen";
    case ScreenChangeType::BackToPrevious: return "BackToPrevious";
    case ScreenChangeType::QueuePopup: return "QueuePopup";
    case ScreenChangeType::ClosePopup: return "ClosePopup";
    case ScreenChangeType::PushPopup: return "PushPopup";
  }
  // Reached only by a number outside the enumeration, which is then treated as a push.
  return "PushScreen";
}

void UIButtonChangeScreen::Awake() {
  OnClick(*this, [this] {
    if (useSend) Send();
  }, listeners);
}

void UIButtonChangeScreen::Send() {
  bool needsName = screenChangeType == ScreenChangeType::PushScreen ||
                   screenChangeType == ScreenChangeType::SwitchScreen ||
                   screenChangeType == ScreenChangeType::QueuePopup;
  // This only warns. The message still goes out, and the controller's open calls return on an
  // empty name.
  if (needsName && ScreenNameToOpen.empty())
    engine::Log::Warning(gameObject()->name() + " tried to send an empty Change Screen message");
  if (ScreenNameToOpen == "PauseUI")
    if (Game* game = Game::Instance()) game->wasButtonClicked = true;
  if (engine::GameObject* to = MessageTarget(target, remembered_))
    SendMessageDown(*to, MessageName(screenChangeType), gameObject());
}

// --- UIButtonMessageCenter -----------------------------------------------------

void UIButtonMessageCenter::Awake() {
  OnClick(*this, [this] { Send(); }, listeners);
}

void UIButtonMessageCenter::Send() {
  if (!Visible(*this) || functionName.empty()) return;
  if (engine::GameObject* to = MessageTarget(target, remembered_)) SendMessageDown(*to, functionName, gameObject());
}

// --- UIButtonGame ----------------------------------------------------------------

void UIButtonGame::Awake() {
  OnClick(*this, [this] { Send(); }, listeners);
}

void UIButtonGame::Send() {
  UIScreenController* ui = UIScreenController::Instance();
  switch (messageType) {
    case GameMessage::StartNewRun:
      // Without a Game object no run can start, so the game-over screen opens instead.
      if (Game* game = Game::Instance()) {
        game->StartNewRun(false);
        if (ui) ui->PushScreen("IngameUI");
        SaveMeManager::ResetSaveMeForNewRun();
      } else if (ui) {
        ui->PushScreen("GameoverUI");
      }
      break;
    case GameMessage::RestartFromPause:
      if (ui) ui->RestartFromPause();
      break;
    case GameMessage::_notSet: break;
  }
}

void UIGameOverScreenButton::Send() {
  // Answers StartNewRun alone, so a RestartFromPause set on this button does nothing. Unlike the
  // base class it passes true to StartNewRun.
  if (messageType != GameMessage::StartNewRun) return;
  UIScreenController* ui = UIScreenController::Instance();
  if (Game* game = Game::Instance()) {
    SaveMeManager::ResetSaveMeForNewRun();
    game->StartNewRun(true);
    if (ui) ui->PushScreen("IngameUI");
  } else if (ui) {
    ui->PushScreen("GameoverUI");
  }
}
