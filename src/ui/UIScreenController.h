// STAND-IN until the screens land: the screen stack and the popup queue as
// names only (nothing is built or drawn), with the operations the run calls.
// The real controller replaces this file and keeps these names.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

#include <string>
#include <vector>

class UIScreenController : public engine::Component {
 public:
  UIScreenController() { SetTicks(false, false); }
  // The one on the UI root, or null when the scene has no UI.
  static UIScreenController* Instance();

  // Focus and pause handling is suspended while a reward button waits for an advertisement.
  static bool isGetBtnPressed;

  void ShowMainMenu() { PushScreen("FrontUI"); }
  // A screen already on the stack comes back to the top; those above it close.
  void PushScreen(const std::string& name);
  void QueuePopup(const std::string& name);
  void ClosePopup();
  // A run ended: count it and open the game-over screen.
  void GameOverTriggered();

  std::string GetTopScreenName() const { return screens_.empty() ? std::string() : screens_.back(); }
  std::string GetCurrentPopupName() const { return popups_.empty() ? std::string() : popups_.front(); }
  bool isShowingPopup() const { return !popups_.empty(); }

  engine::Event<std::string> OnChangedScreen;

 private:
  std::vector<std::string> screens_;
  std::vector<std::string> popups_;
};
