/*
 * Drives a train body from the runner's remaining distance to the train's authored spot, so that
 * no position is accumulated while the runner lives. OnActivate registers the train, places the
 * body and starts its sound; Update then recomputes the place until the train stops, is
 * deactivated or is switched to autopilot. Autopilot instead advances the body from where it
 * stands, by time and the game's current speed.
 */
#include "track/MovingTrain.h"

#include "character/Character.h"
#include "common/SoundClips.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/physics/Collider.h"
#include "run/Game.h"
#include "track/TrackObject.h"

#include <algorithm>

MovingObstacles& MovingObstacles::Instance() { return engine::Engine::Current().Service<MovingObstacles>(); }

float MovingTrain::RemainingDistance(Direction direction, bool willStop, float stopDistance, const engine::Vec3& p,
                                     const engine::Vec3& r, const engine::Vec3& forward, const engine::Vec3& right) {
  float d = 0.0f;
  switch (direction) {
    case Direction::vertical: d = glm::dot(p - r, forward); break;
    case Direction::acrossLTR: d = glm::dot(p - r, right); break;
    case Direction::acrossRTL: d = glm::dot(p - r, -right); break;
  }
  // With a stopDistance of 100, a runner 150 away has 50 remaining, and the result reaches zero
  // 100 short of the spot.
  return willStop ? d - stopDistance : d;
}

void MovingTrain::Awake() {
  game = engine().FindCached<Game>();
  if (transform()->childCount() == 0) {
    engine::Log::Warning("No train child");
    Tick(false);
    return;
  }
  train = transform()->GetChild(0);
  // The body waits far below the track until OnActivate places it.
  train->SetLocalPosition({0.0f, -200.0f, 0.0f});
  trainCollider = train->gameObject()->GetComponent<engine::BoxCollider>();
  if (!trainCollider) trainCollider = GetComponent<engine::BoxCollider>();
  if (trainCollider && trainType == TrainType::train) {
    engine::Vec3 size = trainCollider->size(), centre = trainCollider->center();
    if (direction == Direction::vertical) {
      // A faster train closes the gap sooner: its collider is kept to what the
      // runner can meet in one frame's worth of closing distance.
      trainCollider->SetSize({size.x, size.y, size.z / (speed + 1.0f)});
      // With speed 1 and trainCount 3 the length is halved and the centre moves to z = 79 / 2 =
      // 39.5.
      trainCollider->SetCenter({0.0f, centre.y, (26.0f * trainCount + 1.0f) / (speed + 1.0f)});
    } else {
      trainCollider->SetSize({size.x * (1.0f + 0.1f * speed), size.y, size.z});
      // The shift grows by 2 for each unit of speed and is capped at 8, which it reaches at speed
      // 4.
      trainCollider->SetCenter({-std::min(8.0f, 2.0f * speed), centre.y, centre.z});
    }
  }
  anim = gameObject()->GetComponentInChildren<engine::Animation>(true);
  Tick(false);
  TrackObject* to = TrackObject::For(gameObject());
  listeners += to->OnActivate.Add([this] { OnActivate(); });
  listeners += to->OnDeactivate.Add([this] { OnDeactivate(); });
  trainPassSource = GetComponent<engine::AudioSource>();
  if (!trainPassSource) trainPassSource = gameObject()->AddComponent<engine::AudioSource>();
  if (trianPassClip.empty()) trianPassClip = std::string(common::clips::tramcarLoop);
  trainPassSource->clip = trianPassClip;
  trainPassSource->loop = true;
  trainPassSource->playOnAwake = false;
}

// activeTrains holds raw pointers, so a destroyed train must take itself out.
void MovingTrain::OnDestroy() { std::erase(MovingObstacles::Instance().activeTrains, this); }

void MovingTrain::Tick(bool on) {
  if (enabled() != on) SetEnabled(on);
}

// May be called again and again: it does nothing once a runner is found, and until then Update
// retries it each frame.
void MovingTrain::Init() {
  if (isInitialized) return;
  if (!game) game = engine().FindCached<Game>();
  if (game && game->character) {
    characterController = game->character->transform();
    isInitialized = true;
  }
}

float MovingTrain::Remaining() const {
  if (!characterController) return 0.0f;
  return RemainingDistance(direction, willStop, stopDistance, transform()->position(), characterController->position(),
                           transform()->forward(), transform()->right());
}

void MovingTrain::OnActivate() {
  if (!train) return;
  auto& active = MovingObstacles::Instance().activeTrains;
  if (std::find(active.begin(), active.end(), this) == active.end()) active.push_back(this);
  autoPilot = false;
  stopped = false;
  if (anim) anim->Play("run");
  if (game) pauseSubscription_ = game->OnPauseChange.Add([this](bool paused) { HandleOnPauseChange(paused); });
  // This has to precede Remaining, which returns 0 without a runner and would put the body
  // straight on its spot.
  Init();
  dis = Remaining();
  position = {0.0f, 0.0f, std::max(0.0f, dis) * speed};
  if (willStop && dis <= 0.0f) position = engine::kZero;
  train->SetLocalPosition(position);
  if (trainPassSource) {
    engine::Random& random = engine().random();
    trainPassSource->pitch = random.Range(0.8f, 1.1f);
    trainPassSource->volume = random.Range(0.1f, 0.5f);
    trainPassSource->Play();
  }
  Tick(true);
}

void MovingTrain::Update() {
  Init();
  if (!train) return;
  if (autoPilot) {
    float dt = engine().time().deltaTime();
    float v = game ? game->currentSpeed : 0.0f;
    // Moves in the body's local space, continuing from the last computed place, so the switch to
    // autopilot causes no jump.
    train->SetLocalPosition(train->localPosition() - engine::Vec3(0.0f, 0.0f, 1.0f) * (dt * v * speed));
    return;
  }
  dis = Remaining();
  // Without willStop the distance may go negative, and the train runs on past its spot.
  if (dis <= 0.0f && willStop) {
    train->SetLocalPosition(engine::kZero);
    Stop();
    return;
  }
  // Closed form: no state carried from frame to frame.
  position = {0.0f, 0.0f, dis * speed};
  train->SetLocalPosition(position);
}

void MovingTrain::Stop() {
  stopped = true;
  if (trainPassSource) trainPassSource->Stop();
  Tick(false);
}

void MovingTrain::HandleOnPauseChange(bool paused) {
  if (!trainPassSource) return;
  if (paused) {
    // isPaused records that the pause itself silenced a playing sound, so resuming does not revive
    // one that Stop had already ended.
    if (trainPassSource->isPlaying()) {
      trainPassSource->Pause();
      isPaused = true;
    }
  } else {
    if (isPaused) trainPassSource->UnPause();
    isPaused = false;
  }
}

void MovingTrain::OnDeactivate() {
  // Dropping the subscription keeps a later pause change from reaching a train whose piece is
  // gone.
  pauseSubscription_.Reset();
  if (trainPassSource) trainPassSource->Stop();
  std::erase(MovingObstacles::Instance().activeTrains, this);
  Tick(false);
  if (train) train->SetLocalPosition({0.0f, -100.0f, 0.0f});
}

void MovingTrain::ActivateAutoPilot() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  if (!e) return;
  Character* runner = e->FindCached<Character>();
  if (!runner) return;
  engine::Transform* r = runner->transform();
  for (MovingTrain* t : MovingObstacles::Instance().activeTrains) {
    if (!t->trainCollider) continue;
    engine::Bounds b = t->trainCollider->bounds();
    // The collider's near face in the runner's frame.
    engine::Vec3 centre = r->InverseTransformPoint(b.center);
    // Turning the extents into the runner's frame can make them negative, hence the abs. After a
    // quarter turn x and z swap, so extent.z is still the half length along the runner's heading.
    engine::Vec3 extent = glm::abs(glm::inverse(r->rotation()) * b.extents);
    // With the centre 230 ahead and a half length of 39, the near face is at 191, within the limit
    // of 200, and the train runs on.
    if (centre.z - extent.z < MovingObstacles::autoPilotActivationDistance) t->autoPilot = true;
  }
}
