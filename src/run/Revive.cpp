/*
 * Brings the runner back in one coroutine: effect and sound, a short wait, the track ahead
 * emptied, then listeners told before the game itself resumes. A flag held from the request to the
 * end of the sequence makes repeated requests collapse into one.
 */
#include "run/Revive.h"

#include "character/Character.h"
#include "common/SingleInstance.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "pickups/CharacterAttachmentCollection.h"
#include "pickups/Tramcar.h"
#include "run/Game.h"
#include "track/Track.h"

Revive* Revive::Instance() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? common::SingleInstance<Revive>("Revive") : nullptr;
}

void Revive::Awake() { Collaborators(); }

// Fills only the pointers still null, so values set beforehand are kept and a Game found later is
// picked up by the next request.
void Revive::Collaborators() {
  if (!game) game = Game::Instance();
  if (game) {
    if (!character) character = game->character;
    if (!track) track = game->track;
  }
}

void Revive::SendRevive() {
  Collaborators();
  if (!game || reviving_) return;
  reviving_ = true;
  StartCoroutine(ReviveSequence());
}

void Revive::SendSkipRevive() {
  Collaborators();
  if (!game) return;
  // Started on game, so the coroutine belongs to that component and not to this one.
  game->StartCoroutine(game->SkipRevive());
}

engine::Routine Revive::ReviveSequence() {
  if (reviveParticle) {
    reviveParticle->gameObject()->SetActive(true);
    reviveParticle->Play();
  }
  engine().audio().QueueOneShot("revive", 1.0f, 1.0f);
  co_await engine::WaitSeconds{WaitForParticlesDelay};

  // The cleared length grows with speed: a factor of 1.5 clears 375 units.
  float clear = RemoveObstaclesDistance * game->NormalizedGameSpeed();
  if (track && character) track->LayEmptyPieces(character->z, clear);
  if (game->dieType == DieType::FixedPoint) {
    if (character) character->MoveCharacterToRevivePosition();
  } else if (track && character) {
    track->LayEmptyPieces(character->z, clear);
  }
  OnRevive.Raise();
  game->Revive();
  bool inCar = game->attachment && game->attachment->tramcar && game->attachment->tramcar->IsActive();
  if (!inCar) OnSwitchToRunning.Raise();
  if (character) {
    character->isJumping = false;
    character->isFalling = false;
    character->verticalSpeed = -20.0f;  // settles onto the ground
  }
  if (reviveParticle) reviveParticle->gameObject()->SetActive(false);
  reviving_ = false;
}
