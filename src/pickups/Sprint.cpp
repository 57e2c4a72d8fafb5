/*
 * Runs the sprint as one coroutine that drives controls, movement, camera and distance itself on
 * each frame. Begin switches off the character controller and pauses the attachments, blends the
 * speed up, holds it, cools down and then gives control back to the running state. Abandon is the
 * other way out: it undoes the same switches but leaves the choice of the next state to its
 * caller. The field of view is blended by a separate coroutine, which SetFOV and RevertFOV start
 * with different targets.
 */
#include "pickups/Sprint.h"

#include "character/Character.h"
#include "character/GameCamera.h"
#include "common/MyTween.h"
#include "common/SingleInstance.h"
#include "engine/Camera.h"
#include "engine/physics/CharacterController.h"
#include "pickups/CharacterAttachmentCollection.h"
#include "pickups/PowerupFigures.h"
#include "profile/PlayerInfo.h"
#include "run/Game.h"
#include "run/GameStats.h"
#include "run/Running.h"

Sprint* Sprint::Instance() { return common::SingleInstance<Sprint>("Sprint"); }

namespace {

engine::Camera* RunCamera() {
  GameCamera* camera = GameCamera::Instance();
  return camera ? camera->Camera() : nullptr;
}

// A missing camera or a ratio that is not positive gives 1, so the result can be used as a
// divisor.
float AspectOf(const engine::Camera* cam) {
  float a = cam ? cam->aspect() : 1.0f;
  return a > 0.0f ? a : 1.0f;
}

}  // namespace

void Sprint::BlendFov(float to) {
  engine::Camera* cam = RunCamera();
  if (!cam) return;
  // The blend starts from the present view, and the one before it is stopped, so a revert in the
  // middle of widening turns back without a jump and two blends never write the same field.
  float from = cam->fieldOfView;
  StopCoroutine(fovBlend_);
  fovBlend_ = StartCoroutine(common::myTween::To(fovTransition, [this, from, to](float t) {
    // Camera and game are looked up again on each step because the blend runs over many frames and
    // either may be gone by then.
    engine::Camera* c = RunCamera();
    Game* game = Game::Instance();
    if (!c || !game) return;
    // Another state has taken the camera: it gets the running view at once.
    bool ours = game->characterState == this || game->characterState == game->running;
    Running* running = game->running;
    c->fieldOfView = ours ? engine::Lerp(from, to, t) : (running ? running->cameraFOV : 60.0f) / AspectOf(c);
  }));
}

void Sprint::SetFOV() {
  Game* game = Game::Instance();
  float base = game && game->running ? game->running->cameraFOV : 60.0f;
  // With a running view of 60, the default widening of 10 and an aspect of 2, the target is (60 +
  // 10) / 2 = 35; RevertFOV goes back to 30.
  BlendFov((base + FOV) / AspectOf(RunCamera()));
}

void Sprint::RevertFOV() {
  Game* game = Game::Instance();
  float base = game && game->running ? game->running->cameraFOV : 60.0f;
  BlendFov(base / AspectOf(RunCamera()));
}

void Sprint::HandleSwipe(SwipeDir dir) {
  Character* character = Character::Instance();
  Game* game = Game::Instance();
  if (!character || !game) return;
  // The floor of 1 keeps the division below finite when the run stands still. At speed 120 the
  // default length of 60 gives a lane change of 0.5.
  float speed = std::max(game->currentSpeed, 1.0f);
  switch (dir) {
    case SwipeDir::Up: character->Jump(); break;
    case SwipeDir::Down: character->Roll(); break;
    case SwipeDir::Left: character->ChangeTrack(-1, characterChangeTrackLength / speed); break;
    case SwipeDir::Right: character->ChangeTrack(1, characterChangeTrackLength / speed); break;
    case SwipeDir::None:
    case SwipeDir::LeftLean:
    case SwipeDir::RightLean:
    case SwipeDir::NotLean: break;
  }
}

// The isActive test makes a second call, or one after the sprint has ended by itself, do nothing,
// so OnSprintEnd is not raised twice for one sprint.
void Sprint::Abandon() {
  if (!isActive) return;
  isActive = inColding = headStart = false;
  particleRate = 0.0f;
  StopCoroutine(fovBlend_);
  fovBlend_ = 0;
  OnSprintEnd.Raise();
  Character* character = Character::Instance();
  if (character && character->characterController) character->characterController->SetEnabled(true);
  if (Game* game = Game::Instance(); game && game->attachment) game->attachment->ResumeAfterFlypack();
}

engine::Routine Sprint::Begin() {
  Game* game = Game::Instance();
  Character* character = Character::Instance();
  isActive = true;
  inColding = false;
  // The name is fixed now because headStart is cleared before the figure is told that it ended.
  const char* figure = headStart ? "headstart2000" : "sprint";
  if (PowerupFigures* f = PowerupFigures::Current()) f->Taken(figure);
  Powerup = GameStats::Instance().RegisterPowerup(headStart ? PropType::headstart2000 : PropType::sprint);
  character->IsGrounded = false;
  game->attachment->PauseInFlypackMode();
  if (character->characterController) character->characterController->SetEnabled(false);

  PlayerInfo& profile = PlayerInfo::Instance();
  // A head start gets the blend-in time on top of its catalogue duration, while a plain sprint's
  // blend-in counts against the time of its entry.
  const float duration =
      headStart ? profile.GetPowerupDuration(PropType::headstart2000) + fovTransition : Powerup->timeLeft;
  const float target = headStart ? profile.GetPowerupSpeed(PropType::headstart2000) : game->currentLevelSpeed * speedup;
  SetFOV();
  const float startSpeed = game->currentSpeed;
  OnSprintStart.Raise();

  // Movement runs before the camera and the distance update, so both see this frame's position.
  auto move = [&] {
    game->HandleControls();
    character->ApplyGravity();
    character->MoveForwardMixture();
  };
  auto follow = [&] {
    if (GameCamera* camera = GameCamera::Instance()) camera->OnLateUpdate(false);
    game->UpdateMeters();
  };

  float elapsed = 0.0f;
  while (elapsed < duration) {
    // Once the transition is over this loop no longer writes the speed, which stays at its last
    // blended value.
    if (elapsed < fovTransition) {
      game->currentSpeed = engine::Lerp(startSpeed, target, elapsed / fovTransition);
      particleRate = elapsed / fovTransition;
    }
    move();
    follow();
    co_await engine::NextFrame{};
    elapsed += engine().time().deltaTime();
  }

  RevertFOV();
  elapsed = 0.0f;
  inColding = true;
  while (elapsed < coldDown) {
    particleRate = elapsed / coldDown;
    move();
    // The blend starts from the speed already reduced, not from a fixed one, so it closes a
    // growing share of the remaining gap: at 1 second of a 2 second cool-down, half of what is
    // left goes in a single frame. The level speed is read anew each time, so a changing curve is
    // followed.
    game->currentSpeed = engine::Lerp(game->currentSpeed, game->currentLevelSpeed, elapsed / coldDown);
    follow();
    co_await engine::NextFrame{};
    elapsed += engine().time().deltaTime();
  }

  // The flags are cleared before the state changes, so an Abandon called during or after the
  // change returns at once.
  inColding = false;
  isActive = false;
  headStart = false;
  particleRate = 0.0f;
  if (PowerupFigures* f = PowerupFigures::Current()) f->Ended(figure, PowerupFigures::End::Timer);
  OnSprintEnd.Raise();
  if (character->characterController) character->characterController->SetEnabled(true);
  character->lastGroundedY = character->transform()->position().y;
  game->ChangeState(game->running);
  game->attachment->ResumeAfterFlypack();
}
