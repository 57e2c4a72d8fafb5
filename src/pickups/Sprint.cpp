#include "pickups/Sprint.h"

#include "character/Character.h"
#include "character/GameCamera.h"
#include "common/SingleInstance.h"
#include "pickups/CharacterAttachmentCollection.h"
#include "profile/PlayerInfo.h"
#include "run/Game.h"
#include "run/Running.h"
#include "run/GameStats.h"

Sprint* Sprint::Instance() { return common::SingleInstance<Sprint>("Sprint"); }

engine::Routine Sprint::Begin() {
  Game* game = Game::Instance();
  Character* character = Character::Instance();
  isActive = true;
  inColding = false;
  Powerup = GameStats::Instance().RegisterPowerup(headStart ? PropType::headstart2000 : PropType::sprint);
  game->attachment->PauseInFlypackMode();
  float duration = headStart ? PlayerInfo::Instance().GetPowerupDuration(PropType::headstart2000) + fovTransition
                             : Powerup->timeLeft;
  float target = game->currentLevelSpeed * speedup;
  OnSprintStart.Raise();

  float elapsed = 0.0f;
  while (elapsed < duration) {
    game->currentSpeed = target;
    game->HandleControls();
    character->ApplyGravity();
    character->MoveForwardMixture();
    if (GameCamera* camera = GameCamera::Instance()) camera->OnLateUpdate(false);
    game->UpdateMeters();
    co_await engine::NextFrame{};
    elapsed += engine().time().deltaTime();
  }

  isActive = false;
  headStart = false;
  OnSprintEnd.Raise();
  character->lastGroundedY = character->transform()->position().y;
  game->ChangeState(game->running);
  game->attachment->ResumeAfterFlypack();
}
