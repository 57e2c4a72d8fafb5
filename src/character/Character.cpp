// The runner's lanes, jump, roll and gravity, and its placement beside the
// centre line each frame.
#include "character/Character.h"

#include "character/CharacterAudio.h"
#include "character/CharacterColliderTrigger.h"
#include "character/CharacterLook.h"
#include "character/CharacterRendering.h"
#include "character/GameCamera.h"
#include "character/Layers.h"
#include "common/SingleInstance.h"
#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "pickups/CharacterAttachmentCollection.h"
#include "pickups/Helmet.h"
#include "pickups/IPickup.h"
#include "pickups/PickupParticles.h"
#include "pickups/Shield.h"
#include "progression/TasksManager.h"
#include "run/Game.h"
#include "run/Revive.h"
#include "run/Running.h"
#include "track/Track.h"
#include "track/TrackPiece.h"

#include <algorithm>
#include <cmath>

using engine::Vec3;

namespace {

// The body as the track's passability proof assumes it: no wider than 4
// either side, no deeper than 3, 14 high standing and 6 rolling (the squeeze
// puts the body trigger at 2..6). The controller stays inside the trigger so
// a solid obstacle is met by both at nearly the same moment.
constexpr float kBodyRadius = 2.0f;
constexpr float kBodyHeight = 14.0f;
constexpr float kControllerHeight = 12.0f;
constexpr float kFigureHeight = 12.0f;

// Clips of the figure; the roll's length is the roll's duration, and the
// track's proof counts on rolls of at least half a second.
struct ClipEntry {
  const char* name;
  float length;
  bool loop;
};
constexpr ClipEntry kClips[] = {
    {"introRun", 1.5f, false},  {"run", 0.66f, true},        {"jump", 0.9f, false},
    {"land", 0.25f, false},      {"hang", 0.6f, true},        {"roll", 0.6f, false},
    {"dodgeLeft", 0.3f, false},  {"dodgeRight", 0.3f, false}, {"turnLeft", 0.35f, false},
    {"turnRight", 0.35f, false}, {"stumble", 0.6f, false},    {"idle", 2.0f, true},
    {"fly", 1.0f, true},         {"glide", 0.8f, true},         {"death_fall", 1.2f, false}, {"death_water", 1.2f, false},
    {"death_mine", 1.2f, false}, {"death_fire", 1.0f, false}, {"death_train", 1.0f, false},
    {"death_one", 1.0f, false},  {"death_two", 1.0f, false},  {"death_three", 1.0f, false},
    {"celebrate", 2.2f, false},
};

// Bell(t): 0 at both ends of a lane change, 1 halfway.
float Bell(float t) { return engine::SmoothStep(0.0f, 1.0f, 1.0f - 2.0f * std::fabs(t - 0.5f)); }

// Recurses through the children, so the whole subtree ends on one layer; a negative layer leaves
// the tree as it is.
void SetLayerDeep(engine::Transform* t, int layer) {
  if (layer < 0) return;
  t->gameObject()->SetLayer(layer);
  for (engine::Transform* c : t->children()) SetLayerDeep(c, layer);
}

}  // namespace

Character* Character::Instance() { return common::SingleInstance<Character>("Character"); }

Character::Character() { SetTicks(false, false); }
Character::~Character() = default;

float Character::Now() const { return engine().time().time(); }
float Character::Dt() const { return engine().time().deltaTime(); }
// Falls back to the singleton so that it also works before Initialize has set `track`.
float Character::TrackSpacing() const { return track ? track->trackSpacing : Track::Instance()->trackSpacing; }

// ---------------------------------------------------------------------------
// Waking and set-up

void Character::Awake() {
  canJump = true;
  trainJumpSampleLength = 10.0f;
  verticalSpeed_jumpTolerance = -30.0f;
  currentTrackIndex = 1.0f;

  engine::Scene& scene = engine().scene();
  // The whole runner is one moving body: its colliders raise trigger
  // contacts, and never with each other.
  if (!GetComponent<engine::Rigidbody>()) gameObject()->AddComponent<engine::Rigidbody>();
  characterController = GetComponent<engine::CharacterController>();
  // A controller that came with the scene keeps its own shape; these sizes are given just to one
  // made here.
  if (!characterController) {
    characterController = gameObject()->AddComponent<engine::CharacterController>();
    characterController->SetRadius(kBodyRadius);
    characterController->SetHeight(kControllerHeight);
    // The centre sits half the height up, which puts the capsule's bottom at the runner's origin:
    // 12 high with its centre at 6 spans 0 to 12.
    characterController->SetCenter({0.0f, kControllerHeight * 0.5f, 0.0f});
    characterController->stepOffset = 0.3f;
  }
  if (engine::Transform* t = transform()->Find("CharacterCollider")) {
    characterCollider = t->gameObject()->GetComponent<engine::CapsuleCollider>();
  } else {
    engine::GameObject* body = scene.CreateObject("CharacterCollider", transform());
    characterCollider = body->AddComponent<engine::CapsuleCollider>();
    characterCollider->SetTrigger(true);
    characterCollider->SetRadius(kBodyRadius);
    characterCollider->SetHeight(kBodyHeight);
    characterCollider->SetCenter({0.0f, kBodyHeight * 0.5f, 0.0f});
  }
  if (characterCollider && !characterCollider->GetComponent<CharacterColliderTrigger>())
    characterCollider->gameObject()->AddComponent<CharacterColliderTrigger>();

  engine::Transform* model = transform()->Find("Model");
  if (!model) {
    engine::GameObject* m = scene.CreateObject("Model", transform());
    auto* r = m->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::MeshKind::Figure;
    r->meshSize = {kFigureHeight * 0.5f, kFigureHeight, kFigureHeight * 0.35f};
    r->meshOffset = {0.0f, kFigureHeight * 0.5f, 0.0f};
    r->color = {0.95f, 0.45f, 0.12f, 1.0f};
    engine::Material* mat = engine().materials().Get("runner");
    mat->colors["pants"] = {0.18f, 0.26f, 0.6f, 1.0f};
    mat->colors["hair"] = {0.85f, 0.12f, 0.1f, 1.0f};
    r->SetSharedMaterial(mat);
    m->AddComponent<FigureStyle>();
    auto* anim = m->AddComponent<engine::Animation>();
    for (const ClipEntry& c : kClips) anim->AddClip(c.name, c.length, c.loop);
    // The car bone: its capsule takes the hits while the car is shown.
    engine::GameObject* bone = scene.CreateObject("TramcarBone", m->transform());
    auto* cap = bone->AddComponent<engine::CapsuleCollider>();
    cap->SetTrigger(true);
    cap->SetRadius(kBodyRadius);
    cap->SetHeight(kControllerHeight);
    cap->SetCenter({0.0f, kControllerHeight * 0.5f, 0.0f});
    bone->AddComponent<CharacterColliderTrigger>();
    bone->SetActive(false);
    model = m->transform();
  }
  characterRoot = model;
  characterModel = model->gameObject()->GetComponent<engine::Animation>();
  characterAnimation = characterModel;
  if (!transform()->Find("PickupParticles")) scene.CreateObject("PickupParticles", transform())->AddComponent<PickupParticles>();
  if (!GetComponent<CharacterRendering>()) gameObject()->AddComponent<CharacterRendering>();
  // Done last, so that the body, model and particle objects created above get the layer too.
  SetLayerDeep(transform(), engine::LayerMask::NameToLayer("Player"));
}

void Character::Start() { Restart(); }

// Needs Awake to have run, since it uses the controller, the body trigger and the model root made
// there. It finds the run's other parts, subscribes to their events and records the collider
// geometry.
void Character::Initialize() {
  layers = &Layers::Instance();
  game = Game::Instance();
  if (game) listeners += game->IsInGame.OnChange.Add([this](bool inGame) { DelegateIsInGame(inGame); });
  listeners += squeezeCollider.OnChange.Add([this](bool s) { DelegateSqueeze(s); });

  track = Track::Instance();
  helmet = Helmet::Instance();
  shield = Shield::Instance();
  running = Running::Instance();
  revive = Revive::Instance();
  characterRendering = GetComponent<CharacterRendering>();
  listeners += revive->OnRevive.Add([this] { HandleRevive(); });

  if (characterRendering) characterRendering->Initialize();

  characterCamera = GameCamera::Instance();
  if (engine::Transform* p = transform()->Find("PickupParticles"))
    CharacterPickupParticleSystem = p->gameObject()->GetComponent<PickupParticles>();

  if (characterCollider) {
    characterColliderTrigger = characterCollider->GetComponent<CharacterColliderTrigger>();
    if (characterColliderTrigger) {
      listeners += characterColliderTrigger->OnEnter.Add([this](engine::Collider* c) { OnCharacterColliderEnter(c); });
      listeners += characterColliderTrigger->OnExit.Add([this](engine::Collider* c) { OnCharacterColliderExit(c); });
    }
  }
  if (engine::Transform* bone = characterRoot ? characterRoot->FindDeep("TramcarBone") : nullptr) {
    tramcarCollider = bone->gameObject()->GetComponent<CharacterColliderTrigger>();
    tramcarCapsuleCollider = bone->gameObject()->GetComponent<engine::CapsuleCollider>();
    if (tramcarCollider) {
      // The car's trigger reports to the same handlers as the body trigger, so contacts mean the
      // same with or without the car.
      listeners += tramcarCollider->OnEnter.Add([this](engine::Collider* c) { OnCharacterColliderEnter(c); });
      listeners += tramcarCollider->OnExit.Add([this](engine::Collider* c) { OnCharacterColliderExit(c); });
    }
  }

  // Recorded before any squeeze or tilt. DelegateSqueeze and Slope work from these values; if they
  // were read during a roll, the shrunken capsule would be kept as the standing one.
  characterControllerCenter = characterController->center();
  characterControllerHeight = characterController->height();
  if (characterCollider) {
    characterColliderCenter = characterCollider->center();
    characterColliderHeight = characterCollider->height();
  }
  if (tramcarCapsuleCollider) {
    tramcarColliderCenter = tramcarCapsuleCollider->center();
    tramcarColliderHeight = tramcarCapsuleCollider->height();
  }
  // The missions' grounding report comes with the missions.

  listeners += TrackPiece::onDoTurn().Add([this](TrackPiece* p, int s) { OnDoTurn(p, s); });
  listeners += TrackPiece::onDoTurnEnd().Add([this](TrackPiece* p, int s) { OnDoTurnEnd(p, s); });

  // The track tells the runner where a run starts and asks where it is.
  track->runner.startOn = [this](TrackPiece* piece) { ChooseNextTrackPiece(piece); };
  track->runner.onTrackPiece = [this] { return OnTrackPiece; };
  track->runner.transform = transform();
}

// Start calls this too, and it asks Track for the lane's x, so the track must exist by then. Lane,
// path, vertical and volume state are reset together because each frame's placement reads them in
// combination.
void Character::Restart() {
  trackIndex = trackIndexTarget = initialTrackIndex;
  x = Track::Instance()->GetTrackX(trackIndex);
  previousX = x;
  z = 0.0f;
  trackIndexPosition = static_cast<float>(trackIndex);
  currentDirection = engine::kForward;
  trackMovement = trackMovementNext = 0;
  IsOverGround = true;
  // A roll cut off by the end of a run never reaches EndRoll; its hold on the squeeze is dropped
  // here, and isRolling is reset below to match.
  squeezeCollider.Clear();
  transform()->SetPosition({0.0f, 1.0f, 0.0f});
  DoTurnLeftNextSegment = DoTurnRightNextSegment = canTurnAtSqureTurn = false;
  // Copied after the runner has been placed, so the first frame sees no jump between the old and
  // new positions.
  currentPosition = lastcharacterPosition = transform()->position();
  previousPosition = currentPosition;
  jumpHeight = jumpHeightNormal;
  moveBack = false;
  verticalSpeed = 0.0f;
  inAirJump = isJumping = isRolling = isSlopping = false;
  airJumpsUsed_ = 0;
  IsGrounded = false;
  isTurning = false;
  lastGroundedY = 0.0f;
  dirctionFlag = 1;
  startedJumpFromGround = false;
  sameLaneTimeStamp = Now();
  subwayColliders.clear();
  OnTrackPiece = nullptr;
  Path = nullptr;
  CurrentSegment = 0;
  isInsideSubway = false;
  // One missed exit must not forbid jumping for every later run; the
  // collision layer raises exits on disable and teleport, so nothing that is
  // still touching is forgotten.
  underpassColliders.clear();
  isInsideUnderpass = false;
  shieldSpentOn_ = nullptr;
}

// ---------------------------------------------------------------------------
// Lanes

void Character::ChangeTrack(int movement, float duration) {
  // This counter moves with each command, even one that is then queued or dropped below, and so
  // can differ from trackIndexTarget. Outside a side-run zone it is just held within 0 to 2.
  currentTrackIndex += static_cast<float>(movement);
  if (!game || !game->isRunSide) {
    currentTrackIndex = std::clamp(currentTrackIndex, 0.0f, 2.0f);
  } else {
    if (currentTrackIndex < 0.0f) {
      if (!isFalling) {
        OnEnterRunSide.Raise(true, -1);
        lTol = true;
        game->userSideAnimation = true;
      }
      currentTrackIndex = 0.0f;
    } else if (currentTrackIndex > 2.0f) {
      // Going past the right edge enters the side run: from 2, a move of +1 gives 3, which raises
      // the event with +1 and sets rTor, and the counter returns to 2. In hang time only the
      // counter is corrected. The left edge mirrors this with -1 and lTol.
      if (!isFalling) {
        OnEnterRunSide.Raise(true, 1);
        rTor = true;
        game->userSideAnimation = true;
      }
      currentTrackIndex = 2.0f;
    }
    // Steering away from the side the runner is on, right from the left or left from the right,
    // gives collision back to the controller.
    if ((movement == 1 && game->isLeftSide) || (movement == -1 && game->isRightSide)) characterController->SetEnabled(true);
  }
  if (game && game->isRunHua) {
    if (currentTrackIndex == 1.0f) {
      // The middle lane of a slide zone runs without the controller, so MoveForwardMixture then
      // sets the position straight from the path; the outer lanes switch it on again.
      characterController->SetEnabled(false);
      if (characterRendering) characterRendering->StopHangtime();
      OnEnterRunHua.Raise(true);
    } else {
      characterController->SetEnabled(true);
    }
  }
  // During a turn on a junction that is not square the command stops here. The zone counter and
  // events above have already been handled, but no lane change starts and the time spent in one
  // lane keeps counting.
  if (isTurning && OnTrackPiece && OnTrackPiece->IsJunction() && !OnTrackPiece->IsSquare()) return;

  TasksManager& tasks = TasksManager::Instance();
  // A lane command ends the stay: the whole seconds since the last one are reported, 7.8 as 7, and
  // the task's progress and the time stamp then start afresh.
  tasks.PlayerDidThis(TaskTarget::StayInOneLane, static_cast<int>(Now() - sameLaneTimeStamp), -1, false);
  tasks.RemoveProgressForThis(TaskTarget::StayInOneLane);
  sameLaneTimeStamp = Now();

  // A command in the direction already under way waits in a single slot, so further taps that way
  // do not add up. Any other direction interrupts the current change at once.
  if (trackMovement == movement)
    trackMovementNext = movement;
  else
    ForceChangeTrack(movement, duration);
}

// The running change must be stopped first, or two routines would write x, the lane position and
// the model's yaw in the same frame. This stops the runner's other routines as well.
void Character::ForceChangeTrack(int movement, float duration) {
  StopAllCoroutines();
  StartCoroutine(ChangeTrackCoroutine(movement, duration));
}

engine::Routine Character::ChangeTrackForCar(float duartion) {
  StopAllCoroutines();
  // The move is -1 from lane 2, +1 from lane 0 and 0 from lane 1. A runner resting in the middle
  // has no distance to cover and is done in the first step; one still on the way there finishes
  // that change.
  return ChangeTrackCoroutine(1 - trackIndexTarget, duartion);
}

void Character::SetRootYaw(float degrees) {
  if (characterRoot) characterRoot->SetLocalRotation(engine::Euler(0.0f, degrees, 0.0f));
}

// Moves the runner sideways over several frames by writing x, which MoveForwardMixture turns into
// a position. It starts from wherever an interrupted change left the runner, not from a lane
// centre, so a reversal does not jump.
engine::Routine Character::ChangeTrackCoroutine(int move, float duration) {
  trackMovement = move;
  trackMovementNext = 0;
  int newLane = trackIndexTarget + move;
  // The distance is counted in lanes and scales the time. Interrupted halfway from lane 1 to lane
  // 2, the position is 1.5 and the target 2; a move of -1 leads back to lane 1 over 0.5 lanes, in
  // half the duration.
  float distance = std::fabs(static_cast<float>(newLane) - trackIndexPosition);
  float startPosition = trackIndexPosition;
  float startX = x;
  float endX = Track::Instance()->GetTrackX(newLane);
  float dir = newLane - trackIndexTarget >= 0 ? 1.0f : -1.0f;
  float startRotation = characterRotation;
  int lanes = track ? track->numberOfTracks : 3;
  // A lane off the track ends the routine before the event is raised or the target lane changes.
  if (newLane < 0 || newLane >= lanes) co_return;
  OnChangeTrack.Raise(move >= 0 ? OnChangeTrackDirection::Right : OnChangeTrackDirection::Left);
  trackIndexTarget = newLane;
  float factor = 0.0f;
  float time = distance * duration;
  while (factor < 1.0f) {
    factor = time > 0.0f ? factor + Dt() / time : 1.0f;
    trackIndexPosition = engine::Lerp(startPosition, static_cast<float>(newLane), factor);
    x = engine::Lerp(startX, endX, factor);
    // The swing peaks halfway while yaw left from an interrupted change fades out. With an angle
    // of 45 and no leftover yaw, a move to the right shows 45 degrees halfway and 0 at the end; a
    // move to the left shows -45.
    characterRotation = Bell(engine::Clamp01(factor)) * dir * characterAngle + engine::Lerp(startRotation, 0.0f, factor);
    SetRootYaw(characterRotation);
    // A zero-length change is done in its first step.
    if (time <= 0.0f) break;
    // The wait also follows the last step, so trackIndex and trackMovement change one frame after
    // x has reached the new lane.
    co_await engine::NextFrame{};
  }
  trackIndex = newLane;
  trackMovement = 0;
  // The queued move is passed by value because the nested change clears trackMovementNext as it
  // starts.
  if (trackMovementNext != 0) co_await ChangeTrackCoroutine(trackMovementNext, duration);
}

// True from the moment a change towards the middle starts, and false from the moment one away from
// it starts, not when they finish.
bool Character::isCharacterInMidTrack() const { return (trackIndex == 1 && trackMovement == 0) || trackIndexTarget == 1; }

// Closes a share of the remaining gap each frame, so it slows as it nears the target: with a frame
// of 0.02 seconds, a tenth of the gap.
void Character::SetX(float xOffset) {
  x = engine::Lerp(x, xOffset, 5.0f * Dt());
  previousX = x;
}

// ---------------------------------------------------------------------------
// Jump and roll

float Character::CalculateJumpVerticalSpeed(float height) const { return std::sqrt(2.0f * height * gravity); }

// Zero seconds makes ChangeTrackCoroutine reach the new lane in its first step, with the yaw back
// at 0.
float Character::LaneChangeSeconds(float duration) const {
  // The controller's sweep still meets whatever stands beside the runner.
  return helmet && helmet->Motion().blink ? 0.0f : duration;
}

float Character::JumpApex() const { return jumpHeight * (helmet ? helmet->Motion().jumpScale : 1.0f); }

// Ground covered while the runner rises and falls back to the take-off height. A height of 20 with
// gravity 200 gives a take-off speed of about 89.4 and 0.89 seconds in the air, so a speed of 100
// covers about 89 units.
float Character::JumpLength(float speed, float height) const {
  return 2.0f * speed * CalculateJumpVerticalSpeed(height) / gravity;
}

Running* Character::RunningState() const {
  if (!running) const_cast<Character*>(this)->running = Running::Instance();
  return running;
}

bool Character::IsRunningOnGround() const {
  Running* r = RunningState();
  return !r || r->currentRunPosition == Running::RunPosition::ground;
}

bool Character::IsFemale() const {
  const auto* audio = gameObject()->GetComponent<CharacterAudio>();
  return audio && audio->IsFemale();
}

bool Character::IsAboveGround() const { return transform()->position().y > 20.0f; }

bool Character::IsOnSlopePiece() const { return OnTrackPiece && OnTrackPiece->IsSlope(); }

void Character::Jump() {
  if (!canJump || isInsideUnderpass) return;
  bool lateWindowClosed = true;
  // A tap just after running off an edge still counts while the fall is slower than the tolerance.
  // With -30 and gravity 200 that lasts about 0.15 seconds. A transition from a height closes this
  // window.
  if (!isJumping && verticalSpeed > verticalSpeed_jumpTolerance && verticalSpeed <= 0.0f)
    lateWindowClosed = RunningState() && RunningState()->transitionFromHeight;

  bool jump;
  // On a slope the height above the path decides, with 0.68 units of tolerance, and the
  // controller's grounded flag is not asked.
  if (IsOnSlopePiece() && transform()->position().y <= currentPosition.y + 0.68f) {
    jump = true;
  } else if ((game && game->IsInSprintMode()) || !characterController->enabled()) {
    // The grounded flag is not consulted here. A standing runner still passes through the window
    // above, because ApplyGravity resets the speed on the ground and then leaves just one frame's
    // pull, about -3.3 at 60 frames per second.
    jump = !lateWindowClosed;
  } else {
    jump = characterController->isGrounded() || !lateWindowClosed;
  }
  // A double-jumping helmet turns a tap in the air into a jump from there,
  // rising or falling, once per landing; without it a falling runner's tap
  // waits for the ground.
  const bool airborne = !jump && !IsDownOnGround();
  if (airborne && helmet && airJumpsUsed_ < helmet->Motion().airJumps) {
    ++airJumpsUsed_;
    jump = true;
  }
  if (!jump) {
    // Only a tap on the way down is remembered, for CheckInAirJump to carry out on landing; a
    // refused tap while rising is dropped.
    if (verticalSpeed < 0.0f) inAirJump = true;
    return;
  }
  isFalling = false;
  isJumping = true;
  IsGrounded = false;
  OnJump.Raise();
  // The speed is set, not added to, so a jump from the air gains its full height from where it
  // starts, even out of a fast fall.
  verticalSpeed = CalculateJumpVerticalSpeed();
  // Only a jump begun on the ground starts the watch for a train passed below. The first probe in
  // ApplyGravity comes one sample length further along the run.
  if (IsRunningOnGround()) {
    trainJump = false;
    startedJumpFromGround = true;
    trainJumpSampleZ = z + trainJumpSampleLength;
  }
}

void Character::CheckInAirJump() {
  if (characterController->isGrounded() && inAirJump) {
    Jump();
    // Cleared after the call, so the remembered tap is used up even when Jump refuses it, for
    // instance inside an underpass.
    inAirJump = false;
  }
}

void Character::Roll() {
  if (isRolling) return;
  // Holding the squeeze shrinks the colliders through DelegateSqueeze until EndRoll lets go, so
  // each roll needs its EndRoll. The early return above keeps a second tap from restarting the
  // roll.
  squeezeCollider.Add(this);
  bool fromHeight = RunningState() && RunningState()->transitionFromHeight;
  // A roll in the air cuts the jump short: the runner is driven down as fast as a jump takes off,
  // or at 250 when coming from a height.
  verticalSpeed = fromHeight ? -250.0f : -CalculateJumpVerticalSpeed();
  isRolling = true;
  OnRoll.Raise();
}

void Character::EndRoll() {
  squeezeCollider.Remove(this);
  // The squeeze was released just before, so this short move down checks for the ground with the
  // restored capsule.
  if (characterController->isActiveAndEnabled()) characterController->Move({0.0f, -2.0f, 0.0f});
  isRolling = false;
}

void Character::DelegateSqueeze(bool squeeze) {
  bool inMine = game && game->isInMine;
  // In the mine a roll does not shrink the colliders; the request falls through to the branch that
  // sets the standing shape.
  if (squeeze && !inMine) {
    // The controller now spans 0 to 4 above the origin and the body trigger below spans 2 to 6.
    // Setting x to 0 also drops any sideways shift from Slope.
    characterController->SetCenter({0.0f, 2.0f, characterControllerCenter.z});
    characterController->SetHeight(4.0f);
    if (characterCollider) {
      characterCollider->SetHeight(4.0f);
      characterCollider->SetCenter({0.0f, 4.0f, characterColliderCenter.z});
    }
    if (tramcarCapsuleCollider) {
      tramcarCapsuleCollider->SetCenter({0.0f, 2.0f, tramcarColliderCenter.z});
      tramcarCapsuleCollider->SetHeight(4.0f);
    }
  } else {
    characterController->SetCenter(characterControllerCenter);
    characterController->SetHeight(characterControllerHeight);
    if (characterCollider) {
      characterCollider->SetCenter(characterColliderCenter);
      characterCollider->SetHeight(characterColliderHeight);
    }
    if (tramcarCapsuleCollider) {
      tramcarCapsuleCollider->SetCenter(tramcarColliderCenter);
      tramcarCapsuleCollider->SetHeight(tramcarColliderHeight);
    }
  }
}

// ---------------------------------------------------------------------------
// Lean and tilt (the car)

void Character::LeftLean() { OnLeftLean.Raise(); }
void Character::RightLean() { OnRightLean.Raise(); }
void Character::NotLean() { OnNotLean.Raise(); }

void Character::Slope(float xTilt) {
  Vec3 shift{3.0f * xTilt, 0.0f, 0.0f};
  // The shift starts from the recorded centre, not the current one, so repeated calls do not add
  // up: a tilt of 0.5 gives 1.5 units however often it is set, and 0 brings the centre back.
  characterController->SetCenter(characterControllerCenter + shift);
  if (characterCollider) characterCollider->SetCenter(characterColliderCenter + shift);
  if (tramcarCapsuleCollider) tramcarCapsuleCollider->SetCenter(tramcarColliderCenter + shift);
  lastXOffset = xTilt;
}

// ---------------------------------------------------------------------------
// Gravity

void Character::ApplyGravity() {
  float dt = Dt();
  float y = transform()->position().y;
  bool controlled = characterController->enabled();
  // With the controller off, being within 0.68 units of the centre line's height counts as
  // standing.
  bool onGround = controlled ? characterController->isGrounded() : y <= currentPosition.y + 0.68f;
  // The speed must be negative because the grounded flag still dates from the last move: in the
  // first frame of a jump it may still be set, and without this test the jump would end as a
  // landing.
  if (verticalSpeed < 0.0f && onGround) {
    bool onGroundPosition = IsRunningOnGround();
    // Raised before the flag is cleared on the next line, and only when the jump both began and
    // ended on the ground with a train seen in between.
    if (startedJumpFromGround && onGroundPosition && trainJump) OnJumpOverTrain.Raise();
    if (!RunningState() || RunningState()->currentRunPosition != Running::RunPosition::air) startedJumpFromGround = false;
    // Gravity is still subtracted further down, so a standing runner keeps a small downward speed.
    // That presses it onto the ground and brings it back into this branch next frame.
    verticalSpeed = 0.0f;
    IsGrounded = true;
    airJumpsUsed_ = 0;
    // Clearing both flags makes the event fire once per landing, although this branch runs in each
    // frame spent on the ground.
    if (isJumping || isFalling) {
      isJumping = isFalling = false;
      OnLanding.Raise(transform());
    }
  } else if (startedJumpFromGround && trainJumpSampleZ < z) {
    // Did this jump take the runner over a train? One probe per stretch.
    engine::RaycastHit hit;
    int mask = layers && layers->HIT >= 0 ? (1 << layers->HIT) : 0;
    if (mask && engine().physics().Raycast(transform()->position(), engine::kDown, hit, 40.0f, mask) &&
        hit.collider->gameObject()->CompareTag("HitTrain"))
      trainJump = true;
    // Spaces the probes along the run: a jump begun at 100 with a sample length of 10 probes once
    // z passes 110, then 120, and so on until landing.
    trainJumpSampleZ += trainJumpSampleLength;
  }
  verticalSpeed -= gravity * dt;
  bool airborne = controlled ? !characterController->isGrounded() : y > currentPosition.y;
  // Hang time begins once the fall exceeds the limit, so the start of a jump does not count. A
  // rolling runner never enters it here.
  if (airborne && !isFalling && verticalSpeed < verticalFallSpeedLimit && !isRolling) {
    isFalling = true;
    OnHangtime.Raise();
    IsGrounded = false;
  }
  // A gliding helmet holds the hang time's descent; a roll is the way down.
  if (isFalling && !isRolling && helmet) {
    float glide = helmet->Motion().glideFallSpeed;
    if (glide > 0.0f && verticalSpeed < -glide) verticalSpeed = -glide;
  }
}

void Character::MoveWithGravity() {
  float dt = Dt();
  // Upward speed left from a jump is cut to 0 at once, so a runner that died while rising comes
  // straight down.
  verticalSpeed = std::min(verticalSpeed - gravity * dt, 0.0f);
  if (characterController->enabled()) {
    characterController->Move(engine::kUp * (verticalSpeed * dt));
    return;
  }
  // Slopes run without the controller: the path is the ground to land on.
  Vec3 p = transform()->position();
  transform()->SetPosition({p.x, std::max(p.y + verticalSpeed * dt, currentPosition.y), p.z});
}

bool Character::IsDownOnGround() const {
  // A switched-off controller keeps the grounded flag of its last move.
  if (characterController->enabled()) return characterController->isGrounded();
  return transform()->position().y <= currentPosition.y + 0.68f;
}

// ---------------------------------------------------------------------------
// The frame's placement

void Character::MoveForwardMixture() {
  float dt = Dt();
  if (OnTrackPiece && OnTrackPiece->isSingleChainPiece && characterRendering) characterRendering->SwitchToSingleChain();
  // Kept before the new point is computed; the branch without the controller needs the path's
  // change in height over this frame.
  previousPosition = currentPosition;
  if (moveBack)
    CalcPointBackAlongTrackPiece(OnTrackPiece, currentPosition.y, currentPosition, currentDirection);
  else
    CalcPointAlongTrackPiece(OnTrackPiece, currentPosition.y, currentPosition, currentDirection);

  zero = engine::kUp * (verticalSpeed * dt);
  // Up crossed with the direction of travel points right: heading along +z gives +x. On a slope
  // the runner's own right is used instead.
  Vec3 right = IsOnSlopePiece() ? transform()->right() : engine::Normalize(glm::cross(engine::kUp, currentDirection));
  // x counts from the left lane, and subtracting one spacing makes it an offset from the centre
  // line. With a spacing of 20, x = 0 lies 20 to the left, 20 on the line and 40 lies 20 to the
  // right.
  nextPostion = currentPosition + right * (x - TrackSpacing());
  Vec3 pos = transform()->position();
  // Measured from where the runner really stands, so sideways or forward distance lost to an
  // obstacle is asked for again in the next frame.
  delta = Vec3(nextPostion.x - pos.x, 0.0f, nextPostion.z - pos.z);

  if (characterController->enabled()) {
    characterController->Move(zero + delta);
    if (characterController->isGrounded()) lastGroundedY = transform()->position().y;
  } else {
    float targetY = currentPosition.y;
    // Without the controller a jump is relative to the path: if the speed lifts the runner by 1.2
    // while the path rises by 0.5, it goes up 1.7. A runner that is not jumping is put on the
    // path's height.
    if (isJumping) targetY = pos.y + verticalSpeed * dt + (currentPosition.y - previousPosition.y);
    transform()->SetPosition({nextPostion.x, targetY, nextPostion.z});
    if (targetY <= currentPosition.y + 0.68f) lastGroundedY = transform()->position().y;
  }

  // From here the scratch vector holds the facing before this frame's turn, so the track gets both
  // the old and the new one below.
  zero = transform()->forward();
  if (autoTurn && glm::length(currentDirection) > 0.0f) {
    // Upright: the facing turns about the vertical only.
    Vec3 flat(currentDirection.x, 0.0f, currentDirection.z);
    // A direction that is nearly vertical has no usable heading, so the old facing is kept.
    if (glm::length(flat) > 1e-6f) {
      engine::Quat target = engine::LookRotation(flat, engine::kUp);
      // Turns part of the way each frame, a quarter of the remaining angle at 60 frames per
      // second, which rounds off the corners of the path.
      transform()->SetRotation(engine::Slerp(transform()->rotation(), target, 15.0f * dt));
    }
  }
  // Taken from the point on the centre line, so weaving between lanes does not change the run
  // distance. ApplyGravity compares its train probes with this value in the next frame.
  if (OnTrackPiece) z = OnTrackPiece->GetCharacterZ(currentPosition);
  if (track) track->MoveCharacterOriginPoint(zero, transform()->forward(), z);
  lastcharacterPosition = transform()->position();
}

// ---------------------------------------------------------------------------
// Leaving the run

void Character::DelegateIsInGame(bool isInGame) {
  // Only leaving the run matters here; the state for a new one is set by Restart.
  if (isInGame) return;
  StopAllCoroutines();
  immuneToCriticalHit = false;
  stopColliding = false;
  // A slide zone may have left the controller switched off, so it is switched on again here.
  characterController->SetEnabled(true);
}

void Character::ForceLeaveSubway() {
  // The list and the flag are cleared together; a collider left in the list would disagree with a
  // runner marked as outside.
  subwayColliders.clear();
  isInsideSubway = false;
}
