/*
 * Keeps a single car object that serves both as the one parked on the track and as the one being
 * ridden. Awake builds it hidden, SetTramcarActive shows it at a trigger, and CreateRoutine then
 * moves it with the runner on each frame until the ride ends. During the ride the character's lean
 * events reach Steer, which tilts the runner and changes lanes. OnEnd undoes what the ride set up
 * and puts the car away for the next trigger.
 */
#include "pickups/Tramcar.h"

#include "character/Character.h"
#include "common/SingleInstance.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"
#include "run/Game.h"
#include "run/Running.h"
#include "track/Track.h"
#include "ui/IngameScreen.h"

#include <algorithm>

namespace {
const engine::Vec3 kParkedAway{0.0f, 1000.0f, 0.0f};
}

Tramcar* Tramcar::Instance() { return common::SingleInstance<Tramcar>("Tramcar"); }

void Tramcar::Awake() {
  engine::GameObject* car = engine().scene().CreateObject("TramcarParked");
  // A low tub the runner stands in, on a darker chassis.
  engine::Material* rust = engine().materials().Get("Tramcar");
  rust->color = {0.62f, 0.28f, 0.16f, 1.0f};
  engine::Material* iron = engine().materials().Get("TramcarChassis");
  iron->color = {0.22f, 0.22f, 0.25f, 1.0f};
  auto* tub = car->AddComponent<engine::MeshRenderer>();
  tub->mesh = engine::MeshKind::Box;
  tub->meshSize = {9.0f, 4.0f, 13.0f};
  tub->meshOffset = {0.0f, 3.0f, 0.0f};
  tub->SetSharedMaterial(rust);
  // The chassis is a child of the car, so moving, turning or hiding the car takes it along.
  engine::GameObject* chassis = engine().scene().CreateObject("Chassis", car->transform());
  auto* wheels = chassis->AddComponent<engine::MeshRenderer>();
  wheels->mesh = engine::MeshKind::Box;
  wheels->meshSize = {8.0f, 1.5f, 11.0f};
  wheels->meshOffset = {0.0f, 0.75f, 0.0f};
  wheels->SetSharedMaterial(iron);
  currentTramcar = car->transform();
  currentTramcar->SetPositionAndRotation(kParkedAway, engine::AngleAxis(90.0f, engine::kUp));
  car->SetActive(false);
}

bool Tramcar::parkedCarShown() const { return currentTramcar && currentTramcar->gameObject()->activeSelf(); }

// The event returns nothing, so each handler is wrapped to fold its answer into the float the
// raiser passes by pointer.
engine::Subscription Tramcar::AddOnEnterTramcar(EnterHandler handler) {
  return onEnter_.Add([h = std::move(handler)](engine::Transform* car, float* longest) {
    *longest = std::max(*longest, h(car));
  });
}

float Tramcar::RaiseOnEnterTramcar(engine::Transform* car) {
  // Starting at -1 makes no handlers and only -1 answers look the same. Answers of 0.8, -1 and 1.5
  // give 1.5.
  float longest = -1.0f;
  onEnter_.Raise(car, &longest);
  return longest;
}

void Tramcar::SetTramcarActive(engine::Transform* at) {
  if (!at || !currentTramcar) return;
  currentTramcar->SetPositionAndRotation(at->position(), at->rotation() * engine::AngleAxis(90.0f, engine::kUp));
  currentTramcar->gameObject()->SetActive(true);
}

void Tramcar::SetTramcarDeActive() {
  if (currentTramcar) currentTramcar->gameObject()->SetActive(false);
}

void Tramcar::Steer(int lean) {
  // A repeated lean is dropped here, so an event sent on each frame does not restart the tilt.
  // Going from 0 to 1 moves one lane; going straight on from 1 to -1 only changes the slope from
  // 0.5 to -0.5, and the next lane change needs a return to 0 first.
  if (lean == lean_) return;
  int was = lean_;
  lean_ = lean;
  Character* character = Character::Instance();
  Game* game = Game::Instance();
  if (!character || !game) return;
  character->Slope(0.5f * static_cast<float>(lean));
  // A tilt from upright moves one lane; holding it does not move on.
  if (was == 0 && lean != 0) {
    float speed = std::max(game->currentSpeed, 1.0f);
    character->ChangeTrack(lean, laneChangeLength / speed);
  }
}

engine::Routine Tramcar::CreateRoutine() {
  Began();
  isActive = true;
  ++rides;
  lean_ = 0;
  Character* character = Character::Instance();
  Game* game = Game::Instance();
  if (character) {
    character->SetCanJump(false);
    // The middle lane has index 1, so lane 0 gives a step of 1, lane 2 gives -1, and 0 means there
    // is nothing to change.
    int toMiddle = 1 - character->TrackIndex();
    if (toMiddle != 0 && game)
      character->ChangeTrack(toMiddle, laneChangeLength / std::max(game->currentSpeed, 1.0f));
    rideListeners_ += character->OnLeftLean.Add([this] { Steer(-1); });
    rideListeners_ += character->OnRightLean.Add([this] { Steer(1); });
    rideListeners_ += character->OnNotLean.Add([this] { Steer(0); });
  }
  float boarding = RaiseOnEnterTramcar(currentTramcar);
  // The flag has to be set before the loop, because the loop takes finding it cleared as the
  // track's end marker.
  if (game) game->isInMine = true;
  if (IngameScreen* hud = IngameScreen::instance) hud->ShowLeanTip();

  float elapsed = 0.0f;
  EndReason reason = EndReason::Timer;
  for (;;) {
    // Boarding: the runner rides on at once, the car follows it.
    if (character && currentTramcar) {
      currentTramcar->SetPositionAndRotation(character->transform()->position(), character->transform()->rotation());
      currentTramcar->gameObject()->SetActive(true);
    }
    // The marker counts only after the longest boarding animation. An answer of -1 is raised to 0,
    // and the strict comparison still keeps the first pass, at 0 seconds, from ending the ride
    // this way.
    bool marker = elapsed > std::max(boarding, 0.0f) && game && !game->isInMine;
    // The ride has no timer entry, hence the null. A Timer answer is passed over here, and the
    // ride's own limit below decides when time is up.
    if (ShouldEnd(nullptr, reason) && reason != EndReason::Timer) break;
    if (marker || elapsed >= rideSeconds) {
      reason = EndReason::Timer;
      break;
    }
    co_await engine::NextFrame{};
    elapsed += engine().time().deltaTime();
  }
  Finish(reason);
}

// The listeners go first, so the lean reset below cannot come back into Steer. Jumping is allowed
// again before the jump out, which a reset leaves out. The stop request is cleared so that the
// next ride does not begin with this one's.
void Tramcar::OnEnd(EndReason reason) {
  rideListeners_.Clear();
  lean_ = 0;
  isActive = false;
  SetTramcarDeActive();
  if (currentTramcar) currentTramcar->SetPosition(kParkedAway);
  Game* game = Game::Instance();
  if (game) game->isInMine = false;
  if (Character* character = Character::Instance()) {
    character->NotLean();
    character->Slope(0.0f);
    character->SetCanJump(true);
    if (reason != EndReason::Reset) character->Jump();
  }
  OnExitTramcar.Raise();
  stop = StopFlag::None;
}
