// The runner: one component in the play scene. It holds the lane, the
// vertical motion and the place on the track, and turns the player's
// commands into motion. It never moves by itself: the active character state
// calls ApplyGravity, MoveForwardMixture and CheckInAirJump once a frame, in
// that order, and Game restarts it before every run.
//
// The work is split over three sources: Character.cpp (lanes, jump, roll,
// gravity, the frame's placement beside the centre line), CharacterPath.cpp
// (following the chain of pieces, corners, forks, laying track ahead, the
// tutorial's checkpoint return) and CharacterContacts.cpp (what a touch with
// something on the track means: pickups, volumes, obstacles, death, the
// shield's rescue and the revive placement).
#pragma once

#include "common/Variable.h"
#include "common/VariableBool.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Routine.h"

#include <string>
#include <vector>

namespace engine {
class Animation;
class CapsuleCollider;
class CharacterController;
class Collider;
class ParticleSystem;
class Transform;
}  // namespace engine

class CharacterColliderTrigger;
class CharacterRendering;
class Game;
class GameCamera;
class Helmet;
class IPickup;
class Layers;
class PickupParticles;
class Revive;
class Running;
class Shield;
class Track;
class TrackPiece;

class Character : public engine::Component {
 public:
  enum class CriticalHitType { Scene = 0, Gear = 1, MovingTrain = 2, Fall = 3, None = 4 };
  enum class OnChangeTrackDirection { Left = 0, Right = 1 };
  enum class ObstacleType { JumpTrain = 0, RollBarrier = 1, JumpBarrier = 2, None = 3 };
  enum class DeathAnimationType { HitMoving = 0, Trigger = 1, One = 2, Two = 3, Three = 4 };

  Character();  // driven by the character state, never by the frame passes
  ~Character() override;
  static Character* Instance();

  // --- tuning (the scene may override) ---------------------------------------
  float jumpHeightNormal = 20.0f;       // apex of a normal jump
  float gravity = 200.0f;               // units per second squared
  float verticalFallSpeedLimit = -1.0f;  // below this an airborne runner is falling
  float characterAngle = 45.0f;         // largest yaw of the model during a lane change
  float ColliderTrackWidth = 17.0f;     // splits an obstacle's side position into thirds
  float turnSmoothRotationSpeed = 4.0f;  // camera yaw speed off square corners

  // --- scene parts (made in Awake when the scene did not provide them) -------
  engine::CharacterController* characterController = nullptr;
  engine::CapsuleCollider* characterCollider = nullptr;  // the body trigger: hits
  engine::Transform* characterRoot = nullptr;            // the model's root; lane-change yaw
  engine::Collider* coinMagnetCollider = nullptr;        // the pickups' magnets
  engine::Collider* coinMagnetLongCollider = nullptr;
  engine::ParticleSystem* helmetCrashParticleSystem = nullptr;
  engine::Animation* characterModel = nullptr;  // the model's clips
  engine::Animation* characterAnimation = nullptr;  // the same clips ("introRun" paces the intro)
  GameCamera* characterCamera = nullptr;
  Helmet* helmet = nullptr;
  Shield* shield = nullptr;
  Running* running = nullptr;

  // --- fetched in Initialize --------------------------------------------------
  Layers* layers = nullptr;
  Game* game = nullptr;
  Track* track = nullptr;
  Revive* revive = nullptr;
  CharacterRendering* characterRendering = nullptr;
  CharacterColliderTrigger* characterColliderTrigger = nullptr;
  CharacterColliderTrigger* tramcarCollider = nullptr;        // on the car bone
  engine::CapsuleCollider* tramcarCapsuleCollider = nullptr;  // shown with the car
  PickupParticles* CharacterPickupParticleSystem = nullptr;

  // --- lanes --------------------------------------------------------------------
  int trackIndex = 1;               // changes only when a lane change completes
  int trackIndexTarget = 1;         // the lane being headed for
  float trackIndexPosition = 1.0f;  // continuous lane coordinate during a change
  int trackMovement = 0;            // -1, 0, +1: the change in progress
  int trackMovementNext = 0;        // one queued change in the same direction
  float x = 20.0f;                  // lateral position in track units (the middle lane is trackSpacing)
  float previousX = 20.0f;
  float characterRotation = 0.0f;   // yaw of characterRoot, degrees
  float currentTrackIndex = 1.0f;   // lane counter of the side-run and slide zones
  bool rTor = false, lTol = false;  // a side-run change went past the right or left edge
  float sameLaneTimeStamp = 0.0f;   // game time of the last lane command

  // --- vertical -------------------------------------------------------------------
  float verticalSpeed = 0.0f;
  float jumpHeight = 20.0f;  // apex of the next jump
  float lastGroundedY = 0.0f;
  common::Variable<bool> IsGrounded{false};
  bool isJumping = false;
  bool isFalling = false;  // hang time
  bool isRolling = false;
  bool inAirJump = false;  // a jump asked for while falling, done on landing
  bool canJump = true;
  bool startedJumpFromGround = false;
  bool trainJump = false;
  float trainJumpSampleZ = 0.0f;
  bool isInsideSubway = false;
  bool isInsideUnderpass = false;
  float subwayMaxY = 0.0f;
  float underpassMaxY = 0.0f;
  bool IsOverGround = true;  // false once the runner fell off the track
  bool isSlopping = false;

  // Collider geometry as the scene made it, restored when a squeeze ends.
  engine::Vec3 characterControllerCenter{0.0f};
  float characterControllerHeight = 0.0f;
  engine::Vec3 characterColliderCenter{0.0f};
  float characterColliderHeight = 0.0f;
  engine::Vec3 tramcarColliderCenter{0.0f};
  float tramcarColliderHeight = 0.0f;
  common::VariableBool squeezeCollider;  // rolling holds it: the colliders shrink
  float lastXOffset = 0.0f;               // the last tilt given to Slope

  // --- the path -------------------------------------------------------------------
  TrackPiece* OnTrackPiece = nullptr;           // the piece under the runner
  int CurrentSegment = 0;                       // segment index on its path in use
  const std::vector<engine::Vec3>* Path = nullptr;  // that path
  engine::Vec3 currentPosition{0.0f};   // the point on the centre line at the runner's distance
  engine::Vec3 currentDirection{0.0f, 0.0f, 1.0f};  // direction of travel there
  engine::Vec3 previousPosition{0.0f};
  float z = 0.0f;  // run distance
  int dirctionFlag = 1;  // -1 after turning the wrong way at a square corner
  bool DoTurnLeftNextSegment = false;
  bool DoTurnRightNextSegment = false;
  bool canTurnAtSqureTurn = false;  // a square turn was commanded and is not done yet
  int afterTurnTrackIndex = 1;
  bool autoTurn = false;   // corners are taken without a command; facing follows the path
  bool isTurning = false;  // between the start and the end of a fork or bend turn
  bool moveBack = false;   // the tutorial's checkpoint return is in progress

  // Per-frame scratch.
  engine::Vec3 zero{0.0f};          // the frame's vertical displacement, then the old forward
  engine::Vec3 nextPostion{0.0f};   // the target position
  engine::Vec3 delta{0.0f};         // the horizontal displacement
  engine::Vec3 lastcharacterPosition{0.0f};

  // --- contacts --------------------------------------------------------------------
  std::string lastHitTag;
  int lastObstacleTriggerTrackIndex = -1;
  ObstacleType lastObstacleTriggerType = ObstacleType::None;
  std::vector<engine::Collider*> subwayColliders;
  std::vector<engine::Collider*> underpassColliders;
  bool stopColliding = false;  // contacts past the volumes are ignored
  bool immuneToCriticalHit = false;

  // --- events ---------------------------------------------------------------------
  engine::Event<OnChangeTrackDirection> OnChangeTrack;  // a lane change starts
  engine::Event<> OnJump;
  engine::Event<engine::Transform*> OnLanding;  // once per landing
  engine::Event<> OnHangtime;                   // the runner starts falling
  engine::Event<> OnRoll;
  engine::Event<> OnJumpOverTrain;
  engine::Event<> OnLeftLean, OnRightLean, OnNotLean;
  engine::Event<bool, int> OnEnterRunSide;  // entering, -1 left / +1 right / 0 on exit
  engine::Event<bool> OnEnterRunHua;        // entering a slide zone
  engine::Event<bool> OnTurn;               // after a square turn; true for left
  engine::Event<TrackPiece*, TrackPiece*> OnChangeOnTrackPiece;  // old, new
  engine::Event<float> OnTutorialMoveBackToCheckPoint;
  engine::Event<> OnTutorialStartFromCheckPoint;
  engine::Event<CriticalHitType> OnCriticalHit;
  engine::Event<DeathAnimationType, std::string> OnDeath;  // kind, collider name
  engine::Event<ObstacleType> OnPassedObstacle;
  engine::Event<> OnRollGuard;

  // --- life -------------------------------------------------------------------------
  void Awake() override;
  void Start() override;
  void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override;

  // Once, by Game when it wakes.
  void Initialize();
  // Before every run's intro and every staging of the menu.
  void Restart();

  // --- commands (from the active character state) -------------------------------
  void ChangeTrack(int movement, float duration);
  void ForceChangeTrack(int movement, float duration);
  // A lane change to the middle lane for the car, not started; stops the runner's routines.
  engine::Routine ChangeTrackForCar(float duartion);
  void Jump();
  void Roll();
  void EndRoll();  // the presentation, when the roll clip ends
  void LeftLean();
  void RightLean();
  void NotLean();
  void Slope(float xTilt);
  void SetX(float xOffset);

  // --- once a frame (from the active character state) -----------------------------
  void ApplyGravity();
  void MoveForwardMixture();
  void CheckInAirJump();
  void MoveWithGravity();  // only gravity, while a dead runner comes down
  bool IsDownOnGround() const;  // standing on the ground or the path, with or without the controller

  // --- the path ---------------------------------------------------------------------
  void CalcPointAlongTrackPiece(TrackPiece* piece, float previousY, engine::Vec3& pointAlongTrack,
                                engine::Vec3& forwardDirection);
  void CalcPointBackAlongTrackPiece(TrackPiece* piece, float previousY, engine::Vec3& pointAlongTrack,
                                    engine::Vec3& forwardDirection);
  void ChooseNextTrackPiece(TrackPiece* rootPiece);
  void LayTrackChunks(TrackPiece* currentPiece, float characterZ, float trackAheadDistance, int length, int turn);
  void OnDoTurn(TrackPiece* piece, int segment);
  void OnDoTurnEnd(TrackPiece* piece, int segment);
  void doTurnLeft();
  void doTurnRight();
  void SqureTurnLeft(TrackPiece* piece);
  void SqureTurnRight(TrackPiece* piece);
  void SetBackToCheckPoint(float zoomTime);

  // --- contacts ---------------------------------------------------------------------
  void OnCharacterColliderEnter(engine::Collider* collider);
  void OnCharacterColliderExit(engine::Collider* collider);
  static ObstacleType ObstacleTypeByTag(const std::string& tag);
  static CriticalHitType CriticalHitTypeByTag(const std::string& tag);
  void HandleDeath(DeathAnimationType type, const std::string& colliderName);
  void NotifyCriticalHit();
  void HandleShieldDisplace(engine::Collider* collider);
  // The helmet took the last hit: the runner gets past that obstacle, which
  // is ignored until the runner has left it.
  void HelmetTookHit();
  void MoveCharacterToRevivePosition();
  void HandleRevive();
  void NotifyPickup(IPickup* pickup);
  void ForceLeaveSubway();

  // --- queries ----------------------------------------------------------------------
  // The take-off speed of the next jump, a worn helmet's power included.
  float CalculateJumpVerticalSpeed() const { return CalculateJumpVerticalSpeed(JumpApex()); }
  // How long the player's own lane change takes: a teleporting helmet makes
  // it a blink. Changes the track or the car make keep their own pace.
  float LaneChangeSeconds(float duration) const;
  // The apex of the next jump: jumpHeight, raised by a jumping helmet.
  float JumpApex() const;
  float CalculateJumpVerticalSpeed(float height) const;
  float JumpLength(float speed, float height) const;
  bool isCharacterInMidTrack() const;
  bool IsRunningOnGround() const;
  bool IsJumping() const { return isJumping; }
  void SetIsJumping(bool v) { isJumping = v; }
  bool IsFalling() const { return isFalling; }
  void SetIsFalling(bool v) { isFalling = v; }
  bool IsRolling() const { return isRolling; }
  bool CanJump() const { return canJump; }
  void SetCanJump(bool v) { canJump = v; }
  bool IsInsideSubway() const { return isInsideSubway; }
  // A sprint or a flight: the runner takes corners and forks by itself and
  // its controller stays as the state set it.
  bool AutoSteered() const;
  bool IsInsideUnderpass() const { return isInsideUnderpass; }
  bool IsAboveGround() const;
  int TrackIndex() const { return trackIndex; }
  bool SqueezeCollider() const { return squeezeCollider.Value(); }
  // The point on the centre line at the runner's distance; the camera takes the path height from it.
  const engine::Vec3& CurrentPosition() const { return currentPosition; }
  const engine::Vec3& CurrentDirection() const { return currentDirection; }
  // The die sound depends on it: the voice set of the character played.
  bool IsFemale() const;
  float TrackSpacing() const;

 private:
  // Picks the square corner's exit lane from where the swipe came.
  void CommandSquareTurn(bool left);
  // Faces the exit leg of a square corner on the lane the turn chose.
  void FaceAfterSquareTurn(const engine::Vec3& facing, bool left);
  engine::Routine ChangeTrackCoroutine(int move, float duration);
  engine::Routine MoveCharacterToPosition(float newX, float newZ, float time);
  engine::Routine moveBackTime();
  void DelegateIsInGame(bool isInGame);
  void DelegateSqueeze(bool squeeze);
  void SetRootYaw(float degrees);
  // The successor on the path in use, or null.
  static TrackPiece* NextOnPath(const TrackPiece* piece);
  // The live piece that leads to piece, or nothing.
  static TrackPiece* PreviousOnPath(const TrackPiece* piece);
  // Places the runner on `piece` at run distance d with a lane offset; returns the segment.
  int PlaceOnPiece(TrackPiece* piece, float d, float laneOffset, float lift);
  bool IsOnSlopePiece() const;
  // The running state is made after the runner is set up: found on first use.
  Running* RunningState() const;
  float Now() const;
  float Dt() const;

  int initialTrackIndex = 1;
  float trainJumpSampleLength = 10.0f;       // units between train probes
  float verticalSpeed_jumpTolerance = -30.0f;  // the late-jump window

  // The obstacle that ended a shield, ignored while it keeps touching the
  // runner (its body trigger and its controller report it separately).
  engine::Collider* shieldSpentOn_ = nullptr;
  float shieldSpentUntil_ = 0.0f;
  engine::Collider* lastHitCollider_ = nullptr;  // the obstacle of the last deadly contact
  int airJumpsUsed_ = 0;  // jumps started in the air since the last landing
  void DisplaceFrom(engine::Collider* collider);
  void IgnoreUntilLeft(engine::Collider* collider);
};
