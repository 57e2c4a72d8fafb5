#include "character/GameCamera.h"

#include "character/CameraFeed.h"
#include "character/Character.h"
#include "common/MyTween.h"
#include "common/SingleInstance.h"
#include "engine/Animation.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/Trig.h"
#include "run/Game.h"
#include "run/Running.h"

#include <cmath>

namespace {

// Wraps degrees into -180..180.
float WrapAngle(float degrees) { return engine::Repeat(degrees + 180.0f, 360.0f) - 180.0f; }

// Along the shorter arc, with the factor clamped, so a target that wrapped
// from +180 to -180 is not reached the long way round.
float LerpAngle(float a, float b, float t) { return a + engine::DeltaAngle(a, b) * engine::Clamp01(t); }

// Degrees from a to b about the axis n, positive by the engine's rotation sense.
float SignedAngle(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& n) {
  return engine::Atan2(glm::dot(n, glm::cross(a, b)), glm::dot(a, b)) * engine::kRad2Deg;
}

}  // namespace

GameCamera* GameCamera::Instance() { return common::SingleInstance<GameCamera>("Main Camera"); }

void GameCamera::Awake() {
  camera_ = GetComponent<engine::Camera>();
  if (!camera_) {
    camera_ = gameObject()->AddComponent<engine::Camera>();
    gameObject()->SetTag("MainCamera");
  }
  engine::Transform* parent = transform()->parent();
  if (!parent) {
    engine::GameObject* rig = engine().scene().CreateObject("CameraRig");
    transform()->SetParent(rig->transform(), false);
    parent = rig->transform();
  }
  animation_ = parent->gameObject()->GetComponent<engine::Animation>();
  if (!animation_) {
    animation_ = parent->gameObject()->AddComponent<engine::Animation>();
    animation_->AddClip("startPan", 2.0f);
    animation_->AddClip("menuIdle", 4.0f, true);
  }
  // The guide lives at the scene's root: it is placed in world space every
  // frame, and under the camera it would move with its own result.
  if (!FocusObject) FocusObject = engine().scene().CreateObject("CameraFocus")->transform();
  mTargetFocusXOffset = 0.0f;
  mFocusHeight = mFocusDistance = mFollowHeight = mFollowDistance = 0.0f;
}

bool GameCamera::FindCollaborators() {
  // The camera wakes before the runner and Game exist, so they are looked
  // for until found rather than taken when the camera is made.
  if (!game_) game_ = Game::Instance();
  if (!running_) running_ = Running::Instance();
  if (!character) character = engine().FindCached<Character>();
  if (character && !targetTaken_) {
    targetTaken_ = true;
    if (!targetObject) targetObject = character->transform();
  }
  return character != nullptr;
}

float GameCamera::Dt() const { return engine().time().deltaTime(); }

// --- resets -------------------------------------------------------------------

void GameCamera::SettleTargets() {
  mCurrentPitch = mTargetPitch;
  mCurrentYaw = mTargetYaw;
  mCurrentDistance = mTargetDistance;
  mCurrentFocusHeight = mFocusHeight;
  mCurrentFocusXOffset = mTargetFocusXOffset;
}

void GameCamera::StartReset() {
  transform()->SetLocalPositionAndRotation(engine::kZero, engine::kIdentity);
  CameraShakeDuration = CameraShakeMagnitude = CameraShakeDamperRate = CameraShakeFrequencyMultiplier = 0.0f;
  ShakeAfterDelay = false;
  IsCameraShaking = false;
  currentPositionOffset = currentDirectionOffset = engine::kZero;
  stopped = false;
  setFocusTargetPosition(true);
  SettleTargets();
  mCurrentFocusY = mTargetFocusY;
  OnLateUpdate(true);
}

void GameCamera::BetweenReset() {
  setFocusTargetPosition(false);
  SettleTargets();
}

// --- the frame ------------------------------------------------------------------

void GameCamera::OnLateUpdate(bool reset) {
  const float dt = Dt();
  engine::Transform* self = transform();

  // Nothing to follow and told to stop: the camera coasts on along its level
  // heading, slowing down, rather than being put back at the guide.
  const bool drifting = !targetObject && stopped;
  if (drifting) {
    interval = engine::Lerp(interval, 0.0f, dt);
    engine::Vec3 ahead = self->forward();
    ahead.y = 0.0f;
    self->Translate(engine::Normalize(ahead) * (interval * dt), true);
  }

  FindCollaborators();
  // Over a dead runner the camera holds still; a revive carries on from here.
  if (game_ && game_->isDead) return;

  setFocusTargetPosition(reset);
  mCurrentDistance = engine::SmoothStep(mCurrentDistance, mTargetDistance, dt * SmoothZoomSpeed);

  if (FocusObject) {
    // The unrotated offset points backwards; the yaw turns it to stay behind
    // the guide's facing.
    mTargetYaw = WrapAngle(SignedAngle(engine::kBack, -FocusObject->forward(), engine::kUp));
  }
  if (reset) {
    mCurrentYaw = mTargetYaw;
    mCurrentPitch = mTargetPitch;
  }
  // Kept within -180..180 so a long run of turns one way does not pile up degrees.
  mCurrentYaw = WrapAngle(LerpAngle(mCurrentYaw, mTargetYaw, dt * SmoothRotationSpeed));
  mCurrentPitch = LerpAngle(mCurrentPitch, mTargetPitch, dt * SmoothPitchSpeed);

  mFocusTargetPosition = engine::Euler(mCurrentPitch, mCurrentYaw, 0.0f) * engine::Vec3(0.0f, 0.0f, -mCurrentDistance);

  // The intro pan owns the camera while it plays in a run.
  bool panning = game_ && game_->IsInGame && animation_ && animation_->IsPlaying("startPan");
  if (!panning && !drifting && FocusObject) {
    engine::Vec3 focus = FocusObject->position();
    self->SetPosition(KeepOutOfScenery(focus, focus + mFocusTargetPosition));
    self->LookAt(focus);
  }

  UpdateShake();
}

void GameCamera::setFocusTargetPosition(bool reset) {
  bool haveRunner = FindCollaborators();
  if (!targetObject || !FocusObject || !haveRunner) return;
  const float dt = Dt();
  CameraRunnerView runner = ViewRunner(*character);
  laneOffset_ = runner.laneOffset;

  mFocusTargetPosition = runner.position;
  float above = runner.position.y - runner.pathHeight;
  bool highUp = game_ && (game_->IsInSpringJumpMode() || game_->IsInFlypackMode());
  if (highUp || (running_ && running_->IsInTransitionFromHeight())) {
    // Flying, super-jumping or coming down from a height: the focus stays
    // with the runner rather than with the track far below.
    mLastFocusY = mTargetFocusY = above;
  } else if (reset) {
    // A fresh start forgets any raised level; the focus starts where the runner is.
    mLastFocusY = mTargetFocusY = 0.0f;
  } else {
    if (runner.piece) {
      if (runner.grounded) {
        // Standing on top of something raises the level the camera follows.
        mTargetFocusY = above;
      } else {
        // A jump does not lift the camera; falling below the level it
        // follows, or flying off a slope, drops it back to the path.
        if (runner.position.y < runner.pathHeight + mTargetFocusY) mTargetFocusY = 0.0f;
        if (ViewPiece(runner.piece).slope) mTargetFocusY = 0.0f;
      }
    }
    mLastFocusY = engine::SmoothStep(mLastFocusY, mTargetFocusY, dt * SmoothCameraYSpeed);
    // Up on a train the eased level may lag only so far behind the runner:
    // further, and the camera looks at the train's end instead of the runner on it.
    if (runner.piece && runner.grounded) mLastFocusY = std::max(mLastFocusY, above - kLongestFocusLag);
    // Falling from far up (a jetpack that ends over raised ground), the eased
    // level may not hang so far above the runner that its feet leave the frame.
    if (runner.piece && !runner.grounded) mLastFocusY = std::min(mLastFocusY, std::max(0.0f, above + kLongestFocusLag));
    mFocusTargetPosition.y = runner.pathHeight + mLastFocusY;
  }

  FocusObject->SetPositionAndRotation(mFocusTargetPosition, targetObject->rotation());
  computeCameraOffsets();

  // Only the eased share of the runner's sideways offset reaches the focus,
  // so the view stays on the middle lane and leans towards the runner.
  engine::Vec3 moved = mFocusTargetPosition + engine::kUp * mCurrentFocusHeight +
                       FocusObject->forward() * mFocusDistance +
                       FocusObject->right() * (mCurrentFocusXOffset - laneOffset_);
  FocusObject->SetPosition(moved);
}

// The first framing whose case holds.
GameCamera::Framing GameCamera::ChooseFraming() const {
  if (game_ && game_->IsInFlypackMode())
    return {mFlyFocusHeight, mFlyFocusDistance, mFlyFollowHeight, mFlyFollowDistance,
            FlySmoothZoomSpeed, FlySmoothCameraXSpeed, FlySmoothCameraYSpeed, FlySmoothFocusHeightSpeed};
  if (game_ && game_->IsInSpringJumpMode())
    return {mSpringJumpFocusHeight, mSpringJumpFocusDistance, mSpringJumpFollowHeight, mSpringJumpFollowDistance,
            SpringJumpSmoothZoomSpeed, SpringJumpSmoothCameraXSpeed, SpringJumpSmoothCameraYSpeed,
            SpringJumpSmoothFocusHeightSpeed};
  if (useJumpParameters && character && character->IsJumping())
    return {mJumpFocusHeight, mJumpFocusDistance, mJumpFollowHeight, mJumpFollowDistance,
            JumpSmoothZoomSpeed, JumpSmoothCameraXSpeed, JumpSmoothCameraYSpeed, JumpSmoothFocusHeightSpeed};
  if (useRollParameters && character && character->IsRolling())
    return {mRollFocusHeight, mRollFocusDistance, mRollFollowHeight, mRollFollowDistance,
            RollSmoothZoomSpeed, RollSmoothCameraXSpeed, RollSmoothCameraYSpeed, RollSmoothFocusHeightSpeed};
  return {mRunFocusHeight, mRunFocusDistance, mRunFollowHeight, mRunFollowDistance,
          RunSmoothZoomSpeed, RunSmoothCameraXSpeed, RunSmoothCameraYSpeed, RunSmoothFocusHeightSpeed};
}

void GameCamera::computeCameraOffsets() {
  const float dt = Dt();
  Framing f = ChooseFraming();
  mFocusHeight = f.focusHeight;
  mFocusDistance = f.focusDistance;
  mFollowHeight = f.followHeight;
  mFollowDistance = f.followDistance;
  SmoothZoomSpeed = f.zoomSpeed;
  SmoothCameraXSpeed = f.xSpeed;
  SmoothCameraYSpeed = f.ySpeed;
  SmoothFocusHeightSpeed = f.focusHeightSpeed;

  mCurrentFocusHeight = engine::Lerp(mCurrentFocusHeight, mFocusHeight, dt * SmoothFocusHeightSpeed);
  mTargetFocusXOffset = laneOffset_ * 0.75f;
  mCurrentFocusXOffset = engine::Lerp(mCurrentFocusXOffset, mTargetFocusXOffset, dt * SmoothCameraXSpeed);
  float lag = mCurrentFocusXOffset - mTargetFocusXOffset;
  float excess = std::fabs(lag) - kLongestSideLag;
  if (excess > 0.0f) mCurrentFocusXOffset -= std::copysign(std::min(excess, kSideCatchUp * dt), lag);

  UpdatePosDirOffsets();
  mFollowHeight += currentPositionOffset.y;
  mFollowDistance += currentPositionOffset.z;
  mTargetPitch = engine::Atan2(mFollowHeight, mFollowDistance) * engine::kRad2Deg;
  mTargetDistance = std::sqrt(mFollowHeight * mFollowHeight + mFollowDistance * mFollowDistance);
}

void GameCamera::UpdatePosDirOffsets() {
  if (!character) return;
  CameraPieceView piece = ViewPiece(character->OnTrackPiece);
  if (!piece.pathLocations) return;
  const std::vector<engine::Transform*>& locations = *piece.pathLocations;
  const size_t count = locations.size();
  if (count < 2) return;

  // The nearest and second-nearest locations, the earlier one on a tie.
  const engine::Vec3 at = character->transform()->position();
  size_t nearest = count, second = count;
  float nearestDist = engine::kInfinity, secondDist = engine::kInfinity;
  for (size_t i = 0; i < count; ++i) {
    if (!locations[i]) continue;
    float d = engine::Distance(locations[i]->position(), at);
    if (d < nearestDist) {
      second = nearest;
      secondDist = nearestDist;
      nearest = i;
      nearestDist = d;
    } else if (d < secondDist) {
      second = i;
      secondDist = d;
    }
  }
  if (nearest == count) return;

  // The segment the runner is on starts at whichever of the two comes first.
  size_t start = nearest;
  if (!(second != count && second > nearest) && nearest > 0) start = nearest - 1;
  size_t end = start + 1;
  float t = 1.0f;
  if (end < count && locations[start] && locations[end]) {
    engine::Vec3 a = locations[start]->position();
    float length = engine::Distance(a, locations[end]->position());
    if (length > 0.0f) t = engine::Distance(a, at) / length;
  }
  if (end >= count) end = start;

  if (piece.positionOffsets && piece.positionOffsets->size() >= count)
    currentPositionOffset = engine::Lerp((*piece.positionOffsets)[start], (*piece.positionOffsets)[end], t);
  if (piece.directionVectors && piece.directionVectors->size() >= count)
    currentDirectionOffset = engine::Lerp((*piece.directionVectors)[start], (*piece.directionVectors)[end], t);
}

// --- shake, field of view, drift ------------------------------------------------

void GameCamera::UpdateShake() {
  // Shakes run on the smoothed frame time, so a hitch does not cut one short.
  const float s = engine().time().smoothDeltaTime();
  if (ShakeAfterDelay) {
    ShakeDelay -= s;
    if (!(ShakeDelay > 0.0f)) {
      IsCameraShaking = true;
      TimeSinceCameraShakeStart = 0.0f;
      CameraShakeDuration = ShakeDurationAfterDelay;
      CameraShakeMagnitude = ShakeMagnitudeAfterDelay;
      CameraShakeFrequencyMultiplier = ShakeFrequencyMultiplierAfterDelay;
      CameraShakeDamperRate = CameraShakeMagnitude / CameraShakeDuration;
      ShakeAfterDelay = false;
    }
  }
  if (!IsCameraShaking) return;
  TimeSinceCameraShakeStart += s;
  CameraShakeMagnitude -= s * CameraShakeDamperRate;
  if (CameraShakeMagnitude <= 0.0f || TimeSinceCameraShakeStart > CameraShakeDuration) {
    IsCameraShaking = false;
    return;
  }
  const float e = TimeSinceCameraShakeStart * CameraShakeFrequencyMultiplier;
  transform()->Translate({std::sin(e * 35.0f) * CameraShakeMagnitude, std::sin(e * 50.0f) * CameraShakeMagnitude, 0.0f},
                         false);
}

void GameCamera::Shake(float magnitude, float duration, float freqMult, float delay) {
  if (!(magnitude > 0.0f && duration > 0.0f)) return;
  if (delay > 0.0f) {
    ShakeAfterDelay = true;
    ShakeDelay = delay;
    ShakeMagnitudeAfterDelay = magnitude;
    ShakeDurationAfterDelay = duration;
    ShakeFrequencyMultiplierAfterDelay = freqMult;
    return;
  }
  IsCameraShaking = true;
  TimeSinceCameraShakeStart = 0.0f;
  ShakeAfterDelay = false;
  CameraShakeDuration = duration;
  CameraShakeMagnitude = magnitude;
  CameraShakeDamperRate = magnitude / duration;
  CameraShakeFrequencyMultiplier = freqMult;
}

void GameCamera::FOVGip(float time, float multiplier) {
  // A pulse whose routine was cut off (the camera's object switched off)
  // must not block every later one.
  if (fovGipping && engine().scheduler().IsRunning(fovPulse_)) return;
  if (!camera_) return;
  fovGipping = true;
  const float f = camera_->fieldOfView;  // already divided by the aspect ratio
  fovPulse_ = StartCoroutine(common::myTween::To(time, [this, f, multiplier](float t) {
    camera_->fieldOfView = t < 0.5f ? engine::Lerp(f, f * multiplier, 2.0f * t)
                                    : engine::Lerp(f * multiplier, f, 2.0f * t - 1.0f);
    if (t >= 1.0f) fovGipping = false;
  }));
}

void GameCamera::Stop() {
  FindCollaborators();
  stopped = true;
  interval = game_ ? game_->currentLevelSpeed : 0.0f;
}

void GameCamera::UnStop() {
  Invoke("UnStop", 0.1f, [this] { stopped = false; });
}

void GameCamera::EndShake() {
  IsCameraShaking = false;
  ShakeAfterDelay = false;
  CameraShakeMagnitude = 0.0f;
  TimeSinceCameraShakeStart = 0.0f;
}

float GameCamera::FieldOfViewFor(float fov, float aspect) {
  if (!(aspect > 0.0f) || fov <= 0.0f) return fov;
  float minHalfWidth = engine::Tan(0.5f * fov * kNarrowestHorizontalShare * engine::kDeg2Rad);
  float needed = 2.0f * engine::Atan2(minHalfWidth, aspect) * engine::kRad2Deg;
  return std::min(std::max(fov, needed), std::max(fov, kWidestVertical));
}

engine::Vec3 GameCamera::KeepOutOfScenery(const engine::Vec3& focus, const engine::Vec3& wanted) const {
  // Only the ground and the walls: obstacles the runner passes fade near the
  // lens instead, and pulling in for each would make the camera twitch.
  constexpr int kScenery = (1 << 0) | (1 << 16);
  constexpr float kLensRadius = 1.0f;
  constexpr float kShortestArm = 4.0f;
  engine::Vec3 arm = wanted - focus;
  float length = engine::Length(arm);
  if (length < kShortestArm) return wanted;
  engine::Vec3 along = arm / length;
  engine::RaycastHit hit;
  if (!engine().physics().Raycast(focus, along, hit, length + kLensRadius, kScenery, engine::QueryTriggers::Ignore))
    return wanted;
  return focus + along * std::max(hit.distance - kLensRadius, kShortestArm);
}
