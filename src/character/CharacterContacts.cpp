// What a touch with something on the track means for the runner: zone
// markers, subway and underpass volumes, pickups, passed-obstacle
// bookkeeping, deadly contacts and their death kind, the shield's rescue,
// and the placement at a checkpoint for a revive.
#include "character/Character.h"

#include "character/CharacterRendering.h"
#include "character/Layers.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "pickups/IPickup.h"
#include "pickups/Shield.h"
#include "pickups/TramcarPickup.h"
#include "run/Game.h"
#include "track/Track.h"
#include "track/TrackDatas.h"
#include "track/TrackPiece.h"

#include <algorithm>
#include <variant>

using engine::Vec3;

namespace {

// Reports of the obstacle that ended a shield stop counting as hits once it
// has been silent this long.
constexpr float kShieldSpentQuiet = 0.25f;

bool Contains(const std::vector<engine::Collider*>& set, const engine::Collider* c) {
  return std::find(set.begin(), set.end(), c) != set.end();
}

}  // namespace

Character::ObstacleType Character::ObstacleTypeByTag(const std::string& tag) {
  if (tag == "JumpTrain") return ObstacleType::JumpTrain;
  if (tag == "RollBarrier") return ObstacleType::RollBarrier;
  if (tag == "JumpBarrier") return ObstacleType::JumpBarrier;
  return ObstacleType::None;
}

Character::CriticalHitType Character::CriticalHitTypeByTag(const std::string& tag) {
  if (tag == "HitReal") return CriticalHitType::Scene;
  if (tag == "HitOne" || tag == "HitTwo" || tag == "HitThree") return CriticalHitType::Gear;
  if (tag == "HitMovingTrain") return CriticalHitType::MovingTrain;
  if (tag == "FallCliff" || tag == "FallSide") return CriticalHitType::Fall;
  return CriticalHitType::None;
}

void Character::OnControllerColliderHit(const engine::ControllerColliderHit& hit) {
  if (!hit.collider) return;
  int ignored = layers ? layers->ControllerIgnore : -1;
  if (ignored >= 0 && hit.collider->gameObject()->layer() == ignored) return;
  OnCharacterColliderEnter(hit.collider);
}

void Character::OnCharacterColliderEnter(engine::Collider* collider) {
  if (!collider) return;
  engine::GameObject* go = collider->gameObject();
  const std::string& name = go->name();
  const std::string& tag = go->tag();
  bool sprint = game && game->IsInSprintMode();

  // Zone markers, whether or not a run is on.
  if (game) {
    if (name == "EndTramcar") {
      game->isInMine = false;
      NotLean();
    } else if (name == "runhuaCollider") {
      if (!sprint) {
        game->isRunHua = true;
        if (currentTrackIndex == 1.0f)
          OnEnterRunHua.Raise(true);
        else
          characterController->SetEnabled(true);
      }
    } else if (name == "exitrunhua") {
      if (!sprint) OnEnterRunHua.Raise(false);
    } else if (name == "runSideCollider") {
      if (!sprint) {
        game->isRunSide = true;
        game->userSideAnimation = true;
        if (TrackDatas::TutorialCompleted()) engine().prefs().SetInt("SideCount", engine().prefs().GetInt("SideCount", 0) + 1);
      }
    } else if (name == "runSideFall") {
      if (!sprint && !game->isLeftSide && !game->isRightSide) characterController->SetEnabled(true);
    } else if (name == "exitrunside") {
      if (!sprint) OnEnterRunSide.Raise(false, 0);
    }
  }

  if (!game || !game->IsInGame) return;

  if (tag == "Underpass") {
    if (!Contains(underpassColliders, collider)) underpassColliders.push_back(collider);
    isInsideUnderpass = !underpassColliders.empty();
    underpassMaxY = collider->bounds().Max().y - 3.0f;
    return;
  }
  if (tag == "Subway") {
    if (!Contains(subwayColliders, collider)) subwayColliders.push_back(collider);
    isInsideSubway = !subwayColliders.empty();
    subwayMaxY = collider->bounds().Max().y - 3.0f;
    return;
  }
  if (stopColliding) return;
  if (layers && go->layer() == layers->KeepOnHelmet) return;
  if (IPickup* pickup = go->GetComponentInChildren<IPickup>()) {
    NotifyPickup(pickup);
    return;
  }
  if (TramcarPickup* car = go->GetComponentInChildren<TramcarPickup>()) car->NotifyTake();

  if (layers && go->layer() == layers->Default) {
    if (collider->isTrigger()) {
      if (characterController->isGrounded()) IsGrounded = true;
      ObstacleType type = ObstacleTypeByTag(tag);
      if (type != ObstacleType::None) {
        lastObstacleTriggerTrackIndex = trackIndex;
        lastObstacleTriggerType = type;
      }
    }
    return;
  }
  if (sprint) return;

  // The obstacle that just ended a shield goes on touching for a while (the
  // body trigger and the controller each report it): it was dealt with once.
  if (collider == shieldSpentOn_) {
    if (Now() < shieldSpentUntil_) {
      shieldSpentUntil_ = Now() + kShieldSpentQuiet;
      return;
    }
    shieldSpentOn_ = nullptr;
  }

  lastHitTag = tag;
  lastHitCollider_ = collider;
  bool shielded = shield && shield->IsActive() && shield->stop == CharacterAttachment::StopFlag::None;
  if (collider->isTrigger()) {
    if (name == "fall" || name == "fallIntoWater") {
      HandleDeath(DeathAnimationType::Trigger, name);
      IsOverGround = false;
    } else if (name == "fallInMine") {
      HandleDeath(DeathAnimationType::Trigger, name);
    } else if (shielded) {
      shield->stop = CharacterAttachment::StopFlag::Request1;
      lastHitCollider_ = nullptr;  // dealt with: no helmet takes it too
    } else if (name == "fire") {
      HandleDeath(DeathAnimationType::Trigger, name);
    }
    return;
  }
  if (shielded) {
    // The shield's end path also ends a shield skill of the HUD.
    HandleShieldDisplace(collider);
    lastHitCollider_ = nullptr;  // dealt with: no helmet takes it too
    return;
  }
  DeathAnimationType kind = DeathAnimationType::Two;
  if (tag == "HitMovingTrain")
    kind = DeathAnimationType::HitMoving;
  else if (tag == "DeathOne")
    kind = DeathAnimationType::One;
  else if (tag == "DeathThree")
    kind = DeathAnimationType::Three;
  HandleDeath(kind, name);
}

void Character::OnCharacterColliderExit(engine::Collider* collider) {
  if (!collider) return;
  if (collider == shieldSpentOn_) shieldSpentOn_ = nullptr;  // left the obstacle a guard dealt with
  engine::GameObject* go = collider->gameObject();
  const std::string& tag = go->tag();
  if (go->name() == "runSideCollider" && !(game && game->IsInSprintMode())) characterController->SetEnabled(false);
  if (tag == "Underpass") {
    std::erase(underpassColliders, collider);
    isInsideUnderpass = !underpassColliders.empty();
    return;
  }
  if (tag == "Subway") {
    std::erase(subwayColliders, collider);
    isInsideSubway = !subwayColliders.empty();
    return;
  }
  ObstacleType type = ObstacleTypeByTag(tag);
  if (type == lastObstacleTriggerType && trackIndex == lastObstacleTriggerTrackIndex) OnPassedObstacle.Raise(type);
  if (type == ObstacleType::RollBarrier) OnRollGuard.Raise();
}

void Character::HandleDeath(DeathAnimationType type, const std::string& colliderName) {
  if (game && (game->IsInSprintMode() || game->IsInFlypackMode() || game->IsInSpringJumpMode())) return;
  OnDeath.Raise(type, colliderName);
  NotifyCriticalHit();
}

void Character::NotifyCriticalHit() {
  if (OnCriticalHit.Empty()) return;
  CriticalHitType type = CriticalHitTypeByTag(lastHitTag);
  DoTurnLeftNextSegment = DoTurnRightNextSegment = false;
  dirctionFlag = 1;
  OnCriticalHit.Raise(type);
}

// ---------------------------------------------------------------------------
// The shield's rescue

void Character::HandleShieldDisplace(engine::Collider* collider) {
  if (shield) shield->stop = CharacterAttachment::StopFlag::Request1;
  DisplaceFrom(collider);
}

void Character::HelmetTookHit() {
  engine::Collider* obstacle = lastHitCollider_;
  lastHitCollider_ = nullptr;
  if (!obstacle) return;
  // A deadly volume (fire, a fall) is only ignored; a solid one would hold
  // the runner against it, so the runner is moved past it as for a shield.
  if (obstacle->isTrigger())
    IgnoreUntilLeft(obstacle);
  else
    DisplaceFrom(obstacle);
}

void Character::IgnoreUntilLeft(engine::Collider* collider) {
  shieldSpentOn_ = collider;
  shieldSpentUntil_ = Now() + kShieldSpentQuiet;
}

void Character::DisplaceFrom(engine::Collider* collider) {
  IgnoreUntilLeft(collider);
  DoTurnLeftNextSegment = DoTurnRightNextSegment = false;
  dirctionFlag = 1;
  if (collider->gameObject()->CompareTag("HitReal")) {
    MoveCharacterToRevivePosition();
    return;
  }
  engine::Bounds b = collider->bounds();
  float bottom = b.Min().y, top = b.Max().y;
  float y = transform()->position().y;
  if (bottom > y + 6.0f) {
    Roll();
  } else if (y > 0.66f * (0.5f * bottom + top) && y < top) {
    isFalling = false;
    isJumping = true;
    IsGrounded = false;
    OnJump.Raise();
    verticalSpeed = CalculateJumpVerticalSpeed(top - y + 10.0f);
  } else if (track) {
    track->LayEmptyPieces(z, game ? game->currentSpeed : 0.0f);
  }
}

// ---------------------------------------------------------------------------
// Revive

void Character::MoveCharacterToRevivePosition() {
  TrackPiece* piece = OnTrackPiece;
  if (!piece) return;
  // A piece without checkpoints says nowhere to go back to: the next piece
  // if it has some, else the middle lane right here. Never further, and
  // never past a corner or fork of this piece: the runner has not taken it,
  // and coming back beyond it would skip what it missed.
  TrackPiece* withPoints = piece;
  if (withPoints->CheckPoints.empty())
    withPoints = piece->IsTurn() || piece->IsJunction() ? nullptr : NextOnPath(piece);
  if (withPoints && withPoints->CheckPoints.empty()) withPoints = nullptr;

  int lane = 1;
  float d = z;
  if (withPoints) {
    piece = withPoints;
    CheckPointValue laneValue = piece->GetNextCheckPoint_Type("TrackNumber", z);
    CheckPointValue zValue = piece->GetNextCheckPoint_Type("Z", z);
    if (const int* l = std::get_if<int>(&laneValue)) lane = std::clamp(*l, 0, (track ? track->numberOfTracks : 3) - 1);
    if (const float* pz = std::get_if<float>(&zValue)) d = *pz + piece->lastZ - piece->EstimateLength;
  }
  StopAllCoroutines();
  trackIndex = trackIndexTarget = lane;
  trackMovement = trackMovementNext = 0;
  trackIndexPosition = static_cast<float>(lane);
  x = track ? track->GetTrackX(lane) : x;
  characterRotation = 0.0f;
  SetRootYaw(0.0f);

  if (piece != OnTrackPiece) ChooseNextTrackPiece(piece);
  if (piece->PathInUse().size() < 2) piece->CreateSpline();
  if (piece->PathInUse().size() >= 2) {
    int segment = PlaceOnPiece(piece, d, x - TrackSpacing(), 3.0f);
    CurrentSegment = segment;
    piece->SetCurrentSegment(segment);
  }
  z += glm::dot(transform()->position() - lastcharacterPosition, transform()->forward());
  lastcharacterPosition = transform()->position();
  if (track) track->LayEmptyPieces(z, game ? game->currentSpeed : 0.0f);
}

void Character::HandleRevive() {
  StopAllCoroutines();
  isFalling = false;
  IsOverGround = true;
}

void Character::NotifyPickup(IPickup* pickup) {
  if (pickup) pickup->NotifyPickup(CharacterPickupParticleSystem);
}
