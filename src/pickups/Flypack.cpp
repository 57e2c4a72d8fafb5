/*
 * Runs a flight as a coroutine in two timed phases, a climb and a level cruise, and hands the
 * runner back to running. Begin works out the distances first, has the track laid and the coins
 * spawned to match, and then raises the run's speed. In both phases a frame takes input, moves the
 * runner forward, overwrites the height and updates the camera, in that order. Once the flight is
 * set up, its exits in Begin go through Land, which undoes the collider, attachment and state
 * changes.
 */
#include "pickups/Flypack.h"

#include "character/Character.h"
#include "character/GameCamera.h"
#include "common/SingleInstance.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "pickups/CharacterAttachmentCollection.h"
#include "pickups/InAirCoinsManager.h"
#include "pickups/PickupParticles.h"
#include "run/Game.h"
#include "run/GameStats.h"
#include "run/Running.h"
#include "track/Track.h"

#include <algorithm>
#include <cmath>

Flypack* Flypack::Instance() { return common::SingleInstance<Flypack>("Flypack"); }

void Flypack::Awake() {
  coinsManager = GetComponent<InAirCoinsManager>();
  if (!coinsManager) coinsManager = gameObject()->AddComponent<InAirCoinsManager>();
  if (!ceilingBrickExpolsion) {
    engine::GameObject* fx = gameObject()->scene().CreateObject("CeilingBricks", transform());
    ceilingBrickExpolsion = fx->AddComponent<engine::ParticleSystem>();
    ceilingBrickExpolsion->duration = 0.8f;
    ceilingBrickExpolsion->startColor = {0.55f, 0.45f, 0.35f, 1.0f};
  }
}

float Flypack::Now() const { return engine().time().time(); }

// The time given to a lane change is a length divided by speed, so the change spans the same
// stretch of track at any pace: 60 units at speed 120 take 0.5 s. A zero speed is turned away
// before the division.
void Flypack::HandleSwipe(SwipeDir swipeDir) {
  Game* game = Game::Instance();
  Character* character = game ? game->character : nullptr;
  if (!character || game->currentSpeed <= 0.0f) return;
  switch (swipeDir) {
    case SwipeDir::Left: character->ChangeTrack(-1, characterChangeTrackLength / game->currentSpeed); break;
    case SwipeDir::Right: character->ChangeTrack(1, characterChangeTrackLength / game->currentSpeed); break;
    case SwipeDir::Up:
    case SwipeDir::Down:
    case SwipeDir::LeftLean:
    case SwipeDir::RightLean:
    case SwipeDir::NotLean:
    case SwipeDir::None: break;
  }
}

engine::Routine Flypack::Begin() {
  Game* game = Game::Instance();
  Character* character = game ? game->character : nullptr;
  if (!game || !character) co_return;
  GameStats& stats = GameStats::Instance();
  GameCamera* camera = GameCamera::Instance();

  isActive = true;
  flyingDuration = 0.0f;
  deactivateTurboHeadstart = false;
  hidTurboHeadstartButtons = false;
  character->IsGrounded = false;
  stats.SetPickedUpPowerups(stats.pickedUpPowerups() + 1);
  Powerup = stats.RegisterPowerup(powerType);
  game->attachment->PauseInFlypackMode();
  OnStart.Raise(headStart);

  // The controller stays off until Land, while the character's collider comes back on as soon as
  // the climb is over.
  character->characterController->SetEnabled(false);
  if (character->characterCollider) character->characterCollider->SetEnabled(false);
  const float startHeight = character->transform()->position().y;

  flyingDuration = Powerup ? Powerup->timeLeft : 0.0f;
  flypackSpeed = game->currentLevelSpeed * speedup;
  flyAheadDistance = flypackSpeed * flyAheadDuration;
  flypackDistance = flypackSpeed * flyingDuration + flyAheadDistance;
  requestedDistance = flypackDistance;
  Track* track = game->track;
  float laid = track ? track->LayJetpackPieces(character->z, flypackDistance, false) : flypackDistance;
  // At level speed 100, flypackSpeed is 200 and the climb covers 300. A 10 s power-up asks for
  // 2300; if exactly that is laid, stopping 2 * 50 short leaves 2200, or 11 s, of which 9.5 s
  // (1900 units) are cruise. The coins then start 500 ahead and run for 1700.
  flypackDistance = laid - 2.0f * stopBeforeLandingChunkDistance;
  extendedFlyDuration = flypackSpeed > 0.0f ? flypackDistance / flypackSpeed - flyAheadDuration : 0.0f;
  float cruise = extendedFlyDuration * flypackSpeed;
  // A cruise no longer than coinOffset would give the trail a zero or negative length.
  if (coinsManager && cruise > coinOffset)
    coinsManager->Spawn(character->z + flyAheadDistance + coinOffset, cruise - coinOffset, flyHeight);
  const float startZ = character->z;
  startTime = Now();
  game->currentSpeed = flypackSpeed;

  // A flight with no time in it (no duration, no speed, or no track to fly
  // over) comes down at once instead of hanging in the air for ever.
  if (!(flyingDuration > 0.0f) || !(extendedFlyDuration > 0.0f) || !(flypackSpeed > 0.0f)) {
    Land();
    co_return;
  }

  bool brokeCeiling = false;
  for (;;) {
    float ratio = (Now() - startTime) / flyAheadDuration;
    // Written as a negated test so that a climb time of zero, whose first ratio is 0/0 and not a
    // number, also leaves the loop.
    if (!(ratio < 1.0f)) break;
    game->HandleControls();
    character->MoveForwardMixture();
    float t = std::clamp(ratio, 0.0f, 1.0f);
    float smooth = t * t * (3.0f - 2.0f * t);
    // Heights are above the track under the runner: the track climbs and falls.
    const float ground = character->currentPosition.y;
    // The eased factor starts and ends gently: a quarter of the way through the time it is 0.156,
    // so from height 0 over ground 0 the runner is about 15 up out of 95.
    float height = startHeight + (ground + flyHeight - startHeight) * smooth;
    engine::Vec3 p = character->transform()->position();
    character->transform()->SetPosition({p.x, height, p.z});
    if (camera) camera->OnLateUpdate(false);
    // The flag lets a flight break one ceiling at most, and only once the runner is more than
    // hitCeilingZPosition above the track.
    if (!brokeCeiling && height - ground > hitCeilingZPosition && character->IsInsideSubway()) {
      brokeCeiling = true;
      ++ceilingBreaks;
      if (ceilingBrickExpolsion) {
        ceilingBrickExpolsion->gameObject()->SetActive(true);
        ceilingBrickExpolsion->Play();
      }
      character->ForceLeaveSubway();
    }
    game->UpdateMeters();
    co_await engine::NextFrame{};
  }

  if (character->characterCollider) character->characterCollider->SetEnabled(true);
  // Frames rarely add up to the planned climb, so the difference is taken out of the cruise to
  // keep the landing point fixed. Having covered 310 instead of 300, a cruise of 1900 becomes
  // 1890, or 9.45 s at speed 200.
  cruise += flyAheadDistance - (character->z - startZ);
  extendedFlyDuration = cruise / flypackSpeed;
  startTime = Now();
  if (!(extendedFlyDuration > 0.0f)) {
    Land();
    co_return;
  }

  for (;;) {
    float ratio = (Now() - startTime) / extendedFlyDuration;
    if (!(ratio < 1.0f)) break;
    // The flags make each event fire once, at the first frame past 80% and 90% of the cruise.
    if (ratio > 0.8f && !hidTurboHeadstartButtons) {
      hidTurboHeadstartButtons = true;
      OnHidTurboHeadstartButtons.Raise();
    }
    if (ratio > 0.9f && !deactivateTurboHeadstart) {
      deactivateTurboHeadstart = true;
      OnDeactivateTurboHeadstart.Raise();
    }
    game->HandleControls();
    character->MoveForwardMixture();
    engine::Vec3 p = character->transform()->position();
    character->transform()->SetPosition({p.x, character->currentPosition.y + flyHeight, p.z});
    if (camera) camera->OnLateUpdate(false);
    game->UpdateMeters();
    co_await engine::NextFrame{};
  }
  Land();
}

void Flypack::Land() {
  Game* game = Game::Instance();
  Character* character = game ? game->character : nullptr;
  // A flight that lands before the 80% mark has not raised this event yet, so it is raised here.
  if (!hidTurboHeadstartButtons) OnHidTurboHeadstartButtons.Raise();
  // Cleared before OnStop so that its listeners already see the flight as over.
  isActive = false;
  OnStop.Raise();
  if (character) {
    if (character->CharacterPickupParticleSystem) character->CharacterPickupParticleSystem->OnFlypackStop();
    character->characterController->SetEnabled(true);
    if (character->characterCollider) character->characterCollider->SetEnabled(true);
    character->verticalSpeed = character->CalculateJumpVerticalSpeed(0.0f);
    character->lastGroundedY = character->transform()->position().y;
  }
  if (coinsManager) coinsManager->ReleaseCoins();
  deactivateTurboHeadstart = false;
  headStart = false;
  if (!game) return;
  game->ChangeState(game->running);
  game->attachment->ResumeAfterFlypack();
}
