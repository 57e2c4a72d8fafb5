/*
 * Polls the controller once per frame and, when the same screen or popup has stayed in front for
 * buttonDelay real seconds, takes the step that leads on from it; an open popup is dealt with
 * before the screen under it.
 */
#include "ui/StandInScreens.h"

#include "engine/Engine.h"
#include "run/Game.h"
#include "run/SaveMeManager.h"
#include "ui/UIScreenController.h"

void StandInScreens::Update() {
  UIScreenController* ui = UIScreenController::Instance();
  Game* game = Game::Instance();
  if (!ui || !game) return;

  std::string popup = ui->GetCurrentPopupName();
  std::string top = ui->GetTopScreenName();
  std::string showing = popup.empty() ? top : popup;
  float now = engine().time().realtimeSinceStartup();
  if (showing != showing_) {
    showing_ = showing;
    since_ = now;
  }
  if (now - since_ < buttonDelay) return;

  if (popup == "SaveMePopup") {
    engine::Log::Info("Stand-in screens: revive declined");
    ui->ClosePopup();
    SaveMeManager::ResetSaveMeForNewRun();
    StartCoroutine(game->SkipRevive());
    ++revivesDeclined;
  } else if (!popup.empty()) {
    ui->ClosePopup();
  } else if (top == "FrontUI" && game->IsInTopMenu) {
    engine::Log::Info("Stand-in screens: play");
    SaveMeManager::ResetSaveMeForNewRun();
    game->StartNewRun(false);
    ui->PushScreen("IngameUI");
    ++runsStarted;
  } else if (top == "GameoverUI") {
    engine::Log::Info("Stand-in screens: back to the menu");
    ui->PushScreen("FrontUI");
  } else {
    return;
  }
  // Restarts the wait after a press, so a screen that stays in front is pressed again only after
  // another full delay.
  since_ = now;
}
