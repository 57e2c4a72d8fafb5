// The hardware back key (Escape on a desktop) for the screen it sits on.
// Only the screen or popup that takes the player's input answers, so one
// press is one step back.
#pragma once

#include "engine/Component.h"

#include <string>

class BackBtn : public engine::Component {
 public:
  enum class ScreenChangeType {
    PushScreen = 0,
    SwitchScreen = 1,
    BackToPrevious = 2,
    QueuePopup = 3,
    ClosePopup = 4,
    ExitGame = 5,
    SaveMePopup = 6,
    NotEnoughCurrency = 7,
  };
  static const char* MessageName(ScreenChangeType type);

  BackBtn() { SetTicks(true, false); }
  ScreenChangeType screenChangeType = ScreenChangeType::BackToPrevious;
  std::string ScreenNameToOpen;
  engine::GameObject* target = nullptr;

  void Update() override;
  // What a press does (Update calls it when the key goes down).
  void Press();

 private:
  engine::GameObject* remembered_ = nullptr;
};
