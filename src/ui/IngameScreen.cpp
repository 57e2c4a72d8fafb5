#include "ui/IngameScreen.h"

#include "progression/TasksManager.h"
#include "run/Game.h"
#include "run/GameStats.h"
#include "ui/UIScreenController.h"

IngameScreen* IngameScreen::instance = nullptr;

void IngameScreen::Update() {
  UIScreenController* ui = UIScreenController::Instance();
  if (ui && ui->GetTopScreenName() == "IngameUI") GameStats::Instance().CalculateScore();
}

void IngameScreen::Show() { TasksManager::Instance().SetInRun(true); }

void IngameScreen::ReviveInit() {
  Game* game = Game::Instance();
  if (!game || !game->isPaused()) return;
  isRevive = true;
  StartCoroutine(ReviveCountdown());
}

engine::Routine IngameScreen::ReviveCountdown() {
  co_await engine::WaitRealSeconds{reviveCountdown};
  isRevive = false;
  if (Game* game = Game::Instance()) game->TriggerPause(false, false);
}
