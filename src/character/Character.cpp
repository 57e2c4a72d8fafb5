#include "character/Character.h"

#include "common/SingleInstance.h"
#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "run/Game.h"
#include "run/Running.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "track/Track.h"
#include "track/TrackPiece.h"
#include "track/TrackWalker.h"

#include <algorithm>
#include <cmath>

namespace {
float TrackSpacing() { return Track::Instance()->trackSpacing; }
}  // namespace

Character* Character::Instance() { return common::SingleInstance<Character>("Character"); }

Character::Character() { SetTicks(false, false); }
Character::~Character() = default;

void Character::Awake() {
  engine::Scene& scene = engine().scene();
  characterController = GetComponent<engine::CharacterController>();
  if (!characterController) {
    characterController = gameObject()->AddComponent<engine::CharacterController>();
    characterController->SetCenter({0.0f, 2.0f, 0.0f});
    characterController->SetHeight(4.0f);
    characterController->SetRadius(1.0f);
  }
  if (engine::Transform* t = transform()->Find("CharacterCollider")) {
    characterCollider = t->gameObject()->GetComponent<engine::CapsuleCollider>();
  } else {
    engine::GameObject* body = scene.CreateObject("CharacterCollider", transform());
    characterCollider = body->AddComponent<engine::CapsuleCollider>();
    characterCollider->SetTrigger(true);
    characterCollider->SetCenter({0.0f, 2.0f, 0.0f});
    characterCollider->SetHeight(4.0f);
    characterCollider->SetRadius(1.2f);
  }
  engine::Transform* model = transform()->Find("Model");
  if (!model) {
    engine::GameObject* m = scene.CreateObject("Model", transform());
    auto* r = m->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::MeshKind::Figure;
    r->meshSize = {2.0f, 4.0f, 2.0f};
    r->color = {0.2f, 0.45f, 0.9f, 1.0f};
    auto* anim = m->AddComponent<engine::Animation>();
    anim->AddClip("introRun", 1.5f);
    anim->AddClip("run", 0.6f, true);
    model = m->transform();
  }
  characterRoot = model;
  characterAnimation = model->gameObject()->GetComponent<engine::Animation>();
  // The stand-in runs through the track's obstacles: it has no contact
  // handling, and its placeholder hits stand for them.
  int player = engine::LayerMask::NameToLayer("Player");
  if (player >= 0) {
    gameObject()->SetLayer(player);
    for (const char* obstacles : {"Hit", "NoReviveHide"}) {
      int layer = engine::LayerMask::NameToLayer(obstacles);
      if (layer >= 0) engine().physics().IgnoreLayerCollision(player, layer);
    }
  }
}

void Character::Initialize() {
  Track* track = Track::Instance();
  walker_ = std::make_unique<TrackWalker>(*track, engine().random().NextU64(), false);
  track->runner.startOn = [this](TrackPiece* piece) {
    OnTrackPiece = piece;
    walker_->Enter(piece);
  };
  track->runner.onTrackPiece = [this] { return OnTrackPiece; };
  track->runner.transform = transform();
  game_ = Game::Instance();
  if (!game_) return;
  listeners += game_->IsInGame.OnChange.Add([this](bool inGame) {
    if (inGame) return;
    StopAllCoroutines();
    immuneToCriticalHit = false;
    stopColliding = false;
    characterController->SetEnabled(true);
  });
}

void Character::Restart() {
  StopAllCoroutines();
  CancelInvoke("EndRoll");
  trackIndex = trackIndexTarget = 1;
  x = Track::Instance()->GetTrackX(trackIndex);
  z = 0.0f;
  transform()->SetPosition({0.0f, 1.0f, 0.0f});
  currentPosition = {0.0f, 0.0f, 0.0f};
  DoTurnLeftNextSegment = DoTurnRightNextSegment = false;
  jumpHeight = jumpHeightNormal;
  verticalSpeed = 0.0f;
  inAirJump = isJumping = isRolling = false;
  IsGrounded = false;
  lastGroundedY = 0.0f;
  nextStandInHitZ_ = standInHitDistance;
}

float Character::CalculateJumpVerticalSpeed(float height) const { return std::sqrt(2.0f * height * gravity); }

void Character::ChangeTrack(int movement, float duration) {
  int lane = std::clamp(trackIndexTarget + movement, 0, Track::Instance()->numberOfTracks - 1);
  if (lane == trackIndexTarget) return;
  OnChangeTrack.Raise(movement >= 0 ? OnChangeTrackDirection::Right : OnChangeTrackDirection::Left);
  trackIndexTarget = lane;
  float toX = Track::Instance()->GetTrackX(lane);
  float lanes = std::fabs(toX - x) / TrackSpacing();
  StopAllCoroutines();
  StartCoroutine(ChangeTrackRoutine(x, toX, duration * lanes, lane));
}

engine::Routine Character::ChangeTrackRoutine(float fromX, float toX, float seconds, int lane) {
  float t = 0.0f;
  while (t < seconds) {
    x = engine::Lerp(fromX, toX, t / seconds);
    co_await engine::NextFrame{};
    t += engine().time().deltaTime();
  }
  x = toX;
  trackIndex = lane;
}

void Character::Jump() {
  if (!canJump) return;
  if (!characterController->isGrounded()) {
    if (verticalSpeed < 0.0f) inAirJump = true;
    return;
  }
  isFalling = false;
  isJumping = true;
  IsGrounded = false;
  OnJump.Raise();
  verticalSpeed = CalculateJumpVerticalSpeed(jumpHeight);
}

void Character::Roll() {
  if (isRolling) return;
  verticalSpeed = -CalculateJumpVerticalSpeed(jumpHeight);
  isRolling = true;
  OnRoll.Raise();
  Invoke("EndRoll", 0.6f, [this] { EndRoll(); });
}

void Character::EndRoll() { isRolling = false; }

void Character::ApplyGravity() {
  float dt = engine().time().deltaTime();
  bool grounded = characterController->enabled() ? characterController->isGrounded()
                                                  : transform()->position().y <= currentPosition.y + 0.68f;
  if (verticalSpeed < 0.0f && grounded) {
    verticalSpeed = 0.0f;
    IsGrounded = true;
    if (isJumping || isFalling) {
      isJumping = isFalling = false;
      OnLanding.Raise(transform());
    }
  }
  verticalSpeed -= gravity * dt;
  if (!grounded && !isFalling && verticalSpeed < verticalFallSpeedLimit && !isRolling) {
    isFalling = true;
    IsGrounded = false;
  }
}

void Character::MoveForwardMixture() {
  float dt = engine().time().deltaTime();
  float speed = game_ ? game_->currentSpeed : 0.0f;
  engine::Vec3 direction = engine::kForward;
  if (walker_ && walker_->piece()) {
    walker_->Step(speed * dt);
    OnTrackPiece = walker_->piece();
    currentPosition = walker_->position();
    direction = walker_->forward();
    z = walker_->z();
    // Slopes are followed at the path's height, as the runner does.
    bool slope = OnTrackPiece && OnTrackPiece->IsSlope();
    if (characterController->enabled() == slope) characterController->SetEnabled(!slope);
    transform()->SetRotation(engine::LookRotation(direction, engine::kUp));
  } else {
    z += speed * dt;
    currentPosition = {0.0f, 0.0f, z};
  }
  engine::Vec3 right = engine::Normalize(glm::cross(engine::kUp, direction));
  engine::Vec3 target = currentPosition + right * (x - TrackSpacing());
  engine::Vec3 pos = transform()->position();
  engine::Vec3 delta{target.x - pos.x, 0.0f, target.z - pos.z};
  engine::Vec3 vertical = engine::kUp * (verticalSpeed * dt);
  if (characterController->enabled()) {
    characterController->Move(vertical + delta);
    if (characterController->isGrounded()) lastGroundedY = transform()->position().y;
    // Nothing catches the stand-in in a gap: it climbs back to the path.
    if (transform()->position().y < currentPosition.y - 6.0f) {
      engine::Vec3 p = transform()->position();
      transform()->SetPosition({p.x, currentPosition.y + 0.1f, p.z});
      verticalSpeed = 0.0f;
    }
  } else {
    transform()->SetPosition({target.x, currentPosition.y, target.z});
    lastGroundedY = currentPosition.y;
  }

  if (standInHitDistance > 0.0f && z >= nextStandInHitZ_) {
    nextStandInHitZ_ = z + standInHitDistance;
    if (!immuneToCriticalHit) OnCriticalHit.Raise(standInHitType);
  }
}

void Character::CheckInAirJump() {
  if (characterController->isGrounded() && inAirJump) {
    Jump();
    inAirJump = false;
  }
}

void Character::MoveWithGravity() {
  if (!characterController->enabled()) return;
  verticalSpeed = std::min(verticalSpeed - gravity * engine().time().deltaTime(), 0.0f);
  characterController->Move(engine::kUp * (verticalSpeed * engine().time().deltaTime()));
}

void Character::SetBackToCheckPoint(float zoomTime) { StartCoroutine(BackToCheckPoint(zoomTime)); }

// The stand-in track has no checkpoints: the runner pauses where it is and
// runs on, as the real return does after moving it back.
engine::Routine Character::BackToCheckPoint(float zoomTime) {
  immuneToCriticalHit = true;
  stopColliding = true;
  co_await engine::WaitSeconds{zoomTime};
  co_await engine::WaitSeconds{0.8f};
  immuneToCriticalHit = false;
  stopColliding = false;
  if (game_) game_->ChangeState(game_->running);
}
