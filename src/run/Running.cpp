/*
 * Drives the runner frame by frame and turns swipes into moves. Begin loops through speed,
 * controls, gravity, forward motion, camera and metres, while track events open and close the turn
 * window that decides whether a left or right swipe turns or changes lane. A swipe made slightly
 * too soon is stored and replayed when the window opens. A critical hit closes the window,
 * remembers its corner for the next Begin, and ends in the game's Die.
 */
#include "run/Running.h"

#include "character/Character.h"
#include "character/CharacterRendering.h"
#include "character/GameCamera.h"
#include "engine/Engine.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "run/Game.h"
#include "track/TrackPiece.h"

Running* Running::Instance() { return engine::Engine::Current().FindCached<Running>(); }

void Running::Awake() {
  game = Game::Instance();
  character = Character::Instance();
  characterController = character->characterController;
  characterTransform = character->transform();
  characterRendering = character->GetComponent<CharacterRendering>();
  characterCamera = GameCamera::Instance();
  characterCameraTransform = characterCamera->transform();
  // Only the runner's own piece opens and closes the swipe window.
  listeners += TrackPiece::onWillTurnNextSegment().Add([this](TrackPiece* piece, int) {
    if (!(piece && piece->IsSquare() && piece == character->OnTrackPiece)) return;
    // Opened before the replay, so HandleSwipe takes the turn branch instead of storing the swipe
    // again or changing lane.
    willTurnNextSegment = true;
    int early = earlyTurn_;
    // Cleared whether or not the swipe is still in time, so a stale one cannot fire at a later
    // corner.
    earlyTurn_ = 0;
    if (early != 0 && engine().time().time() <= earlyTurnUntil_) HandleSwipe(early < 0 ? SwipeDir::Left : SwipeDir::Right);
  });
  listeners += TrackPiece::onDoTurnEnd().Add([this](TrackPiece* piece, int) {
    if (piece && piece->IsSquare() && piece == character->OnTrackPiece) willTurnNextSegment = false;
  });
}

engine::Routine Running::Begin() {
  // Every return to running sets up afresh: after a revive, a power-up or a
  // checkpoint return the runner may be anywhere above the track.
  if (character->characterCollider) character->characterCollider->SetEnabled(true);
  characterCamera->SetEnabled(true);
  if (character->characterRoot) character->characterRoot->SetLocalRotation(engine::kIdentity);
  character->lastGroundedY = characterTransform->position().y;
  characterController->Move({0.0f, -2.0f, 0.0f});
  float height = characterTransform->position().y;
  // Measured after the downward move above; the bounds are strict, so exactly 70 or 125 does not
  // count.
  transitionFromHeight = height > 70.0f && height < 125.0f;
  if (transitionFromHeight) characterCamera->BetweenReset();
  // Only the same piece gets its window back. The pointer is compared, not dereferenced, and then
  // dropped, so it serves a single Begin.
  if (windowAtDeath_ && windowAtDeath_ == character->OnTrackPiece) willTurnNextSegment = true;
  windowAtDeath_ = nullptr;

  for (;;) {
    game->currentSpeed = game->currentLevelSpeed;
    game->HandleControls();
    character->ApplyGravity();
    character->MoveForwardMixture();
    characterCamera->OnLateUpdate(false);
    bool landed = character->IsGrounded || (character->inAirJump && characterController->isGrounded());
    if (transitionFromHeight && landed) transitionFromHeight = false;
    character->CheckInAirJump();
    game->UpdateMeters();
    co_await engine::NextFrame{};
  }
}

void Running::HandleSwipe(SwipeDir swipeDir) {
  switch (swipeDir) {
    case SwipeDir::Up: character->Jump(); break;
    case SwipeDir::Down: character->Roll(); break;
    case SwipeDir::Left:
      if (willTurnNextSegment) {
        character->DoTurnLeftNextSegment = true;
        character->DoTurnRightNextSegment = false;
        // One turn per window: the next side swipe no longer takes this branch.
        willTurnNextSegment = false;
        character->doTurnLeft();
      } else if (JustBeforeTurnWindow()) {
        earlyTurn_ = -1;
        earlyTurnUntil_ = engine().time().time() + earlyTurnSeconds;
      } else {
        // 30 units at speed 60 passes 0.5 s to LaneChangeSeconds; a faster run passes a shorter
        // time.
        character->ChangeTrack(-1, character->LaneChangeSeconds(characterChangeTrackLength / game->currentSpeed));
      }
      break;
    case SwipeDir::Right:
      if (willTurnNextSegment) {
        character->DoTurnRightNextSegment = true;
        character->DoTurnLeftNextSegment = false;
        willTurnNextSegment = false;
        character->doTurnRight();
      } else if (JustBeforeTurnWindow()) {
        earlyTurn_ = +1;
        earlyTurnUntil_ = engine().time().time() + earlyTurnSeconds;
      } else {
        character->ChangeTrack(+1, character->LaneChangeSeconds(characterChangeTrackLength / game->currentSpeed));
      }
      break;
    case SwipeDir::LeftLean: character->LeftLean(); break;
    case SwipeDir::RightLean: character->RightLean(); break;
    case SwipeDir::NotLean: character->NotLean(); break;
    case SwipeDir::None: break;
  }
}

// True only on the first segment of a square corner, judged by the straight distance to the second
// point of its path. At speed 100 and 0.25 s, 25 units or less counts as just before.
bool Running::JustBeforeTurnWindow() const {
  TrackPiece* piece = character->OnTrackPiece;
  if (!piece || !piece->IsSquare() || character->CurrentSegment != 0) return false;
  const std::vector<engine::Vec3>& path = piece->PathInUse();
  if (path.size() < 2) return false;
  float toWindow = engine::Length(path[1] - character->currentPosition);
  return toWindow <= game->currentSpeed * earlyTurnSeconds;
}

void Running::HandleCriticalHit(DieType type) {
  // A swipe stored before the hit must not turn the runner after a revive.
  earlyTurn_ = 0;
  if (type != DieType::FixedPoint) characterCamera->Shake(0.15f, 0.3f, 1.0f, 0.0f);
  // A revive on the same corner gives the window back: without it an early
  // swipe after the countdown would change lane into the corner wall.
  windowAtDeath_ = willTurnNextSegment ? character->OnTrackPiece : nullptr;
  // Cleared only after windowAtDeath_ has been worked out from it.
  willTurnNextSegment = false;
  game->Die();
}
