#include "ui/UIScreenController.h"

#include "engine/Engine.h"
#include "profile/PlayerInfo.h"
#include "progression/TasksManager.h"
#include "ui/IngameScreen.h"

#include <algorithm>

bool UIScreenController::isGetBtnPressed = false;

UIScreenController* UIScreenController::Instance() {
  return engine::Engine::Current().FindCached<UIScreenController>();
}

void UIScreenController::PushScreen(const std::string& name) {
  auto it = std::find(screens_.rbegin(), screens_.rend(), name);
  if (it != screens_.rend())
    screens_.erase(it.base(), screens_.end());
  else
    screens_.push_back(name);
  if (name == "IngameUI" && IngameScreen::instance) IngameScreen::instance->Show();
  OnChangedScreen.Raise(name);
}

void UIScreenController::QueuePopup(const std::string& name) { popups_.push_back(name); }

void UIScreenController::ClosePopup() {
  if (!popups_.empty()) popups_.erase(popups_.begin());
}

void UIScreenController::GameOverTriggered() {
  if (GetTopScreenName() == "GameoverUI") return;
  PlayerInfo::Instance().RunCompleted();
  TasksManager::Instance().SetInRun(false);
  PushScreen("GameoverUI");
}
