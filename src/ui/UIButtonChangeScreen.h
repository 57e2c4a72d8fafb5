// The senders that buttons carry. Each sends a named message to its target,
// or to the UI root when it has none; the controller and the screens answer
// the names they know. Templates wire them by name (see UiComponents.cpp).
#pragma once

#include "engine/Component.h"

#include <string>

namespace engine::ui {
class TouchArea;
}

// Finds where a sender's message goes: its own target, else the UI root
// (kept once found). Null, logged, when there is neither.
engine::GameObject* MessageTarget(engine::GameObject* target, engine::GameObject*& remembered);

// A button that opens, switches or closes a screen or popup.
class UIButtonChangeScreen : public engine::Component {
 public:
  enum class ScreenChangeType { PushScreen = 0, SwitchScreen = 1, BackToPrevious = 2, QueuePopup = 3, ClosePopup = 4, PushPopup = 5 };
  static const char* MessageName(ScreenChangeType type);

  UIButtonChangeScreen() { SetTicks(false, false); }
  ScreenChangeType screenChangeType = ScreenChangeType::PushScreen;
  std::string ScreenNameToOpen;
  engine::GameObject* target = nullptr;
  bool useSend = true;  // false: the click sends nothing; the screen calls Send itself

  void Awake() override;
  void Send();

 private:
  engine::GameObject* remembered_ = nullptr;
};

// A button that sends any message by name.
class UIButtonMessageCenter : public engine::Component {
 public:
  UIButtonMessageCenter() { SetTicks(false, false); }
  std::string functionName;
  engine::GameObject* target = nullptr;

  void Awake() override;
  void Send();

 private:
  engine::GameObject* remembered_ = nullptr;
};

// A button that starts a run.
class UIButtonGame : public engine::Component {
 public:
  enum class GameMessage { _notSet = 0, StartNewRun = 1, RestartFromPause = 2 };
  UIButtonGame() { SetTicks(false, false); }
  GameMessage messageType = GameMessage::_notSet;

  void Awake() override;
  virtual void Send();
};

// The game-over screen's play-again button: the revive price is reset before the run starts.
class UIGameOverScreenButton : public UIButtonGame {
 public:
  void Send() override;
};
