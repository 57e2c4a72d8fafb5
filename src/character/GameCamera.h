// The run camera. It never copies the runner's position: it puts a focus
// guide near the runner, then stands at an eased distance, pitch and yaw
// from that guide and looks at it. Everything that could jump (the focus
// height, its sideways share, the distance, pitch and yaw) eases towards its
// target at its own speed, so corners, jumps, slopes and power-ups read as
// camera moves rather than cuts. Five framings (running, jumping, rolling,
// jetpack, super jump) set the targets; pieces may add authored offsets
// along their path. It also shakes, pulses its field of view and can drift
// to a stop.
//
// It does not tick by itself: the active character state calls
// OnLateUpdate(false) once a frame after moving the runner, and the run
// state machine calls StartReset when it stages a run.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Scheduler.h"

namespace engine {
class Animation;
class Camera;
class Transform;
}  // namespace engine

class Character;
class Game;
class Running;
class Track;

class GameCamera : public engine::Component {
 public:
  enum class CemaraState { TopMenu = 0, InGame = 1 };

  GameCamera() { SetTicks(false, false); }  // driven by the character state
  static GameCamera* Instance();

  // Scene references. Missing ones are made on waking (the focus guide) or
  // taken on first use (the runner's transform as the target).
  engine::Transform* targetObject = nullptr;  // the focus guide takes its rotation
  engine::Transform* FocusObject = nullptr;   // the focus guide the camera looks at
  Character* character = nullptr;             // the runner
  CemaraState state = CemaraState::TopMenu;   // written and read by Game

  // Framings. Each has the focus point's height above the runner and
  // distance ahead of it, the camera's height and level distance from the
  // focus point, and four easing speeds (per second). The focus distance is
  // the one value that is not eased, so every framing keeps the same one.
  // Jetpack: the runner flies high above the track.
  float mFlyFocusHeight = 6.0f;
  float mFlyFocusDistance = 10.0f;
  float mFlyFollowHeight = 20.0f;
  float mFlyFollowDistance = 62.0f;
  float FlySmoothZoomSpeed = 2.0f;
  float FlySmoothCameraXSpeed = 4.0f;
  float FlySmoothCameraYSpeed = 3.0f;
  float FlySmoothFocusHeightSpeed = 2.0f;
  // Super jump: no character state runs, which is also the menu and the
  // intro, so this is the framing the menu shows the runner in.
  float mSpringJumpFocusHeight = 4.5f;
  float mSpringJumpFocusDistance = 10.0f;
  float mSpringJumpFollowHeight = 26.0f;
  float mSpringJumpFollowDistance = 60.0f;
  float SpringJumpSmoothZoomSpeed = 2.0f;
  float SpringJumpSmoothCameraXSpeed = 4.0f;
  float SpringJumpSmoothCameraYSpeed = 3.0f;
  float SpringJumpSmoothFocusHeightSpeed = 2.0f;
  // Jump (with useJumpParameters): the camera rises a little with the jump.
  float mJumpFocusHeight = 5.0f;
  float mJumpFocusDistance = 10.0f;
  float mJumpFollowHeight = 15.0f;
  float mJumpFollowDistance = 56.0f;
  float JumpSmoothZoomSpeed = 3.0f;
  float JumpSmoothCameraXSpeed = 6.0f;
  float JumpSmoothCameraYSpeed = 4.0f;
  float JumpSmoothFocusHeightSpeed = 3.0f;
  // Roll (with useRollParameters): the focus dips with the runner.
  float mRollFocusHeight = 3.5f;
  float mRollFocusDistance = 10.0f;
  float mRollFollowHeight = 13.5f;
  float mRollFollowDistance = 54.0f;
  float RollSmoothZoomSpeed = 3.0f;
  float RollSmoothCameraXSpeed = 6.0f;
  float RollSmoothCameraYSpeed = 4.0f;
  float RollSmoothFocusHeightSpeed = 3.0f;
  // Running: everything else.
  float mRunFocusHeight = 5.0f;
  float mRunFocusDistance = 10.0f;
  float mRunFollowHeight = 13.5f;
  float mRunFollowDistance = 55.0f;
  float RunSmoothZoomSpeed = 3.0f;
  float RunSmoothCameraXSpeed = 6.0f;
  float RunSmoothCameraYSpeed = 4.0f;
  float RunSmoothFocusHeightSpeed = 3.0f;
  bool useJumpParameters = true;
  bool useRollParameters = true;

  // The framing in use, copied from the chosen set every frame.
  float mFocusHeight = 0.0f;
  float mFocusDistance = 0.0f;
  float mFollowHeight = 0.0f;
  float mFollowDistance = 0.0f;
  float SmoothZoomSpeed = 0.0f;
  float SmoothCameraXSpeed = 0.0f;
  float SmoothCameraYSpeed = 0.0f;
  float SmoothFocusHeightSpeed = 0.0f;
  // Yaw speed; the runner sets 15 on square corners and 4 elsewhere.
  float SmoothRotationSpeed = 4.0f;
  // How far below a runner standing on something the eased focus level may trail.
  static constexpr float kLongestFocusLag = 6.0f;
  // How far the eased sideways lean may trail the runner's lane (units), and
  // how fast it is pulled back within it (units per second): a lane change
  // into a jump would otherwise take the runner's head past the side of a
  // phone held upright. Pulled at a speed, not snapped: after a square turn
  // the lane changes at once, and the view should pan, not cut.
  static constexpr float kLongestSideLag = 6.0f;
  static constexpr float kSideCatchUp = 150.0f;
  float SmoothPitchSpeed = 3.0f;

  // Working state.
  engine::Vec3 mFocusTargetPosition{0.0f};  // the focus point, then the camera's offset from it
  float mCurrentFocusHeight = 0.0f;
  float mCurrentFocusXOffset = 0.0f;
  float mTargetFocusXOffset = 0.0f;
  float mLastFocusY = 0.0f;    // eased height of the focus above the path
  float mCurrentFocusY = 0.0f;
  float mTargetFocusY = 0.0f;  // height of the focus above the path it eases to
  float mCurrentDistance = 0.0f;
  float mTargetDistance = 0.0f;
  float mCurrentYaw = 0.0f;  // degrees
  float mTargetYaw = 0.0f;
  float mCurrentPitch = 0.0f;
  float mTargetPitch = 0.0f;
  engine::Vec3 currentPositionOffset{0.0f};   // authored by the piece under the runner
  engine::Vec3 currentDirectionOffset{0.0f};  // likewise; kept for the pieces' authors, not applied

  // Shake.
  bool IsCameraShaking = false;
  float TimeSinceCameraShakeStart = 0.0f;
  float CameraShakeDuration = 0.0f;
  float CameraShakeMagnitude = 0.0f;
  float CameraShakeDamperRate = 0.0f;  // magnitude lost per second
  float CameraShakeFrequencyMultiplier = 0.0f;
  bool ShakeAfterDelay = false;  // a shake waits for its delay
  float ShakeDelay = 0.0f;
  float ShakeMagnitudeAfterDelay = 0.0f;
  float ShakeDurationAfterDelay = 0.0f;
  float ShakeFrequencyMultiplierAfterDelay = 0.0f;

  // Drift to a stop, and the field-of-view pulse.
  bool stopped = false;
  float interval = 0.0f;  // drift speed
  bool fovGipping = false;

  // The vertical field of view for a screen of this shape (width / height).
  // A value is the vertical view on every screen from square to 21:9, so the
  // runner fills the same share of the height on all of them; a narrower
  // screen (a phone held upright) widens it just enough that the horizontal
  // view stays at least kNarrowestHorizontalShare of the value, which keeps
  // the neighbouring lanes beside the runner. Every field of view of the run
  // goes through here.
  static constexpr float kNarrowestHorizontalShare = 0.68f;
  static constexpr float kWidestVertical = 100.0f;
  static float FieldOfViewFor(float fov, float aspect);

  void Awake() override;
  engine::Camera* Camera() const { return camera_; }
  // The rig above the camera plays "startPan" and "menuIdle".
  engine::Animation* Animation() const { return animation_; }

  // Places the camera for the start of a run with everything settled.
  void StartReset();
  // Settles yaw, pitch, distance and offsets without moving the camera
  // (after a square turn, and when running takes over high above the track).
  void BetweenReset();
  // The frame's update; only StartReset passes true.
  void OnLateUpdate(bool reset);
  // A decaying shake; a new one replaces a running one. Ignored unless both
  // magnitude and duration are positive.
  void Shake(float magnitude, float duration, float freqMult, float delay);
  // Drops a running or pending shake (a death's, when the run goes on).
  void EndShake();
  // Widens the field of view by the multiplier and back over `time` seconds.
  void FOVGip(float time, float multiplier);
  void Stop();
  void UnStop();

 private:
  // One framing, read from the fields above.
  struct Framing {
    float focusHeight, focusDistance, followHeight, followDistance;
    float zoomSpeed, xSpeed, ySpeed, focusHeightSpeed;
  };
  Framing ChooseFraming() const;
  void setFocusTargetPosition(bool reset);
  void computeCameraOffsets();
  void UpdatePosDirOffsets();
  void SettleTargets();
  void UpdateShake();
  // Where the camera can stand on the way from the focus to where it wants
  // to be: short of any wall or ground in between (a square corner swings it
  // round through the corner's walls).
  engine::Vec3 KeepOutOfScenery(const engine::Vec3& focus, const engine::Vec3& wanted) const;
  // Collaborators, found on first use: the camera is made before them.
  bool FindCollaborators();
  float Dt() const;

  engine::Camera* camera_ = nullptr;
  engine::Animation* animation_ = nullptr;
  Game* game_ = nullptr;
  Running* running_ = nullptr;
  bool targetTaken_ = false;  // the runner's transform was offered as target once
  float laneOffset_ = 0.0f;   // the runner's offset from the middle lane this frame
  engine::RoutineId fovPulse_ = 0;
};
