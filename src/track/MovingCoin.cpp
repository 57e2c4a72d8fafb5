/*
 * Slides a row of coins towards the runner by placing it in proportion to the distance left to its
 * authored spot. Awake parks the row out of sight, and the TrackObject's events then switch it on
 * and off. Active rows are listed in MovingObstacles, where ActivateAutoPilot finds the ones to
 * move by time instead.
 */
#include "track/MovingCoin.h"

#include "character/Character.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/physics/Collider.h"
#include "run/Game.h"
#include "track/MovingTrain.h"
#include "track/TrackObject.h"

#include <algorithm>

void MovingCoin::Awake() {
  game = engine().FindCached<Game>();
  if (Character* runner = engine().FindCached<Character>()) characterController = runner->transform();
  SetEnabled(false);
  if (transform()->childCount() == 0) {
    engine::Log::Warning("No coin child");
    return;
  }
  coin = transform()->GetChild(0);
  coin->SetLocalPosition({0.0f, -200.0f, 0.0f});
  TrackObject* to = TrackObject::For(gameObject());
  listeners += to->OnActivate.Add([this] { OnActivate(); });
  listeners += to->OnDeactivate.Add([this] { OnDeactivate(); });
  originePos = transform()->localPosition();
}

// The list holds raw pointers, so a destroyed row has to leave it before ActivateAutoPilot walks
// it again.
void MovingCoin::OnDestroy() { std::erase(MovingObstacles::Instance().activecoins, this); }

void MovingCoin::OnActivate() {
  if (!coin) return;
  auto& active = MovingObstacles::Instance().activecoins;
  if (std::find(active.begin(), active.end(), this) == active.end()) active.push_back(this);
  SetEnabled(true);
  autoPilot = false;
  transform()->SetLocalPosition(originePos);
  if (!characterController)
    if (Character* runner = engine().FindCached<Character>()) characterController = runner->transform();
  float d = characterController ? glm::dot(transform()->position() - characterController->position(), transform()->forward()) : 0.0f;
  // With speed 1 and the runner 50 short of the spot, the row starts 50 beyond it, 100 from the
  // runner; both reach the spot together.
  coin->SetLocalPosition({0.0f, 0.0f, std::max(0.0f, d) * speed});
}

void MovingCoin::Update() {
  if (!coin || !game || !characterController) return;
  if (autoPilot) {
    float step = engine().time().deltaTime() * game->currentSpeed * speed;
    coin->SetPosition(coin->position() - transform()->forward() * step);
    return;
  }
  // Unlike at activation, d is not clamped here: once the runner has passed the spot it turns
  // negative and the row slides on behind it.
  float d = glm::dot(transform()->position() - characterController->position(), transform()->forward());
  coin->SetLocalPosition({0.0f, 0.0f, d * speed});
}

void MovingCoin::OnDeactivate() {
  std::erase(MovingObstacles::Instance().activecoins, this);
  SetEnabled(false);
}

void MovingCoin::ActivateAutoPilot() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  if (!e) return;
  Character* runner = e->FindCached<Character>();
  if (!runner) return;
  engine::Vec3 r = runner->transform()->position(), forward = runner->transform()->forward();
  for (MovingCoin* c : MovingObstacles::Instance().activecoins) {
    // The distance is signed and has no lower bound, so rows already behind the runner switch over
    // too.
    if (!c->coin) continue;
    // Ahead along the runner's heading (the track's z, whichever way it turned).
    if (glm::dot(c->coin->position() - r, forward) < MovingObstacles::autoPilotActivationDistance) c->autoPilot = true;
  }
}
