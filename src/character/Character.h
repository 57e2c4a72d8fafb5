// STAND-IN until the runner lands: a capsule that runs along the laid track
// (a track walker follows the centre line through corners and keeps the
// track laid ahead and recycled behind, as the runner will) at the speed the
// active state sets, changes lanes, jumps, rolls, falls under gravity, passes
// through the track's obstacles and, as a placeholder for them, takes a
// critical hit every `standInHitDistance` units. It offers the operations
// and events the run states call with the names they will keep; lane
// physics, track following and collisions replace this with the real runner.
#pragma once

#include "common/Variable.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"

#include <memory>

namespace engine {
class Animation;
class CapsuleCollider;
class CharacterController;
class Transform;
}  // namespace engine

class Game;
class TrackPiece;
class TrackWalker;

class Character : public engine::Component {
 public:
  enum class CriticalHitType { Scene = 0, Gear = 1, MovingTrain = 2, Fall = 3, None = 4 };
  enum class OnChangeTrackDirection { Left = 0, Right = 1 };

  Character();  // driven by the character state
  ~Character() override;
  static Character* Instance();

  // Tuning.
  float jumpHeightNormal = 20.0f;
  float gravity = 200.0f;
  float verticalFallSpeedLimit = -1.0f;
  // Placeholder obstacles: a critical hit each time the runner has covered
  // this many units since the last one (0: never).
  float standInHitDistance = 0.0f;
  CriticalHitType standInHitType = CriticalHitType::Gear;

  // Scene parts (made in Awake when the scene did not provide them).
  engine::CharacterController* characterController = nullptr;
  engine::CapsuleCollider* characterCollider = nullptr;
  engine::Transform* characterRoot = nullptr;      // the model's root
  engine::Animation* characterAnimation = nullptr;  // clips of the model ("introRun")

  // Lane and motion state.
  int trackIndex = 1;
  int trackIndexTarget = 1;
  float x = 0.0f;  // lateral position in track units; the middle lane is trackSpacing
  float z = 0.0f;  // distance run along the track
  float verticalSpeed = 0.0f;
  float jumpHeight = 20.0f;
  float lastGroundedY = 0.0f;
  float sameLaneTimeStamp = 0.0f;  // game time of the last lane command
  common::Variable<bool> IsGrounded{false};
  bool isJumping = false;
  bool isFalling = false;
  bool isRolling = false;
  bool inAirJump = false;
  bool canJump = true;
  bool immuneToCriticalHit = false;
  bool stopColliding = false;
  bool DoTurnLeftNextSegment = false;
  bool DoTurnRightNextSegment = false;
  engine::Vec3 currentPosition{0.0f};  // point on the centre line at z
  TrackPiece* OnTrackPiece = nullptr;

  engine::Event<CriticalHitType> OnCriticalHit;
  engine::Event<> OnJump;
  engine::Event<> OnRoll;
  engine::Event<engine::Transform*> OnLanding;
  engine::Event<OnChangeTrackDirection> OnChangeTrack;
  engine::Event<> OnLeftLean, OnRightLean, OnNotLean;
  engine::Event<bool> OnTurn;  // after a square turn, true for left; the stand-in track has no corners

  void Awake() override;
  void Start() override { Restart(); }

  void Initialize();
  void Restart();
  void ChangeTrack(int movement, float duration);
  void Jump();
  void Roll();
  void EndRoll();
  void LeftLean() { OnLeftLean.Raise(); }
  void RightLean() { OnRightLean.Raise(); }
  void NotLean() { OnNotLean.Raise(); }
  // Corners do not exist on the stand-in track.
  void doTurnLeft() {}
  void doTurnRight() {}
  void SetBackToCheckPoint(float zoomTime);
  // A revive after a fall: back on the path in its lane where it fell (the
  // real runner returns to the piece's checkpoint).
  void MoveCharacterToRevivePosition();

  void ApplyGravity();
  void MoveForwardMixture();
  void CheckInAirJump();
  void MoveWithGravity();

  float CalculateJumpVerticalSpeed(float height) const;
  bool IsJumping() const { return isJumping; }
  bool IsFalling() const { return isFalling; }
  bool IsRolling() const { return isRolling; }
  // The point on the centre line at the runner's distance; the camera takes the path height from it.
  const engine::Vec3& CurrentPosition() const { return currentPosition; }
  int TrackIndex() const { return trackIndex; }
  // The die sound depends on it; the stand-in model is not female.
  bool IsFemale() const { return false; }

 private:
  engine::Routine ChangeTrackRoutine(float fromX, float toX, float seconds, int lane);
  engine::Routine BackToCheckPoint(float zoomTime);
  float nextStandInHitZ_ = 0.0f;
  Game* game_ = nullptr;
  std::unique_ptr<TrackWalker> walker_;
};
