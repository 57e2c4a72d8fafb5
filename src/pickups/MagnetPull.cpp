/*
 * Flies coins to the runner and finds the colliders near enough to be drawn in. Start records
 * where a coin's pivot was and how long its flight lasts, Step moves each pull by time and
 * collects those that arrive, and ReleaseAll gives up the rest. A coin is in pulls_ at most once,
 * and its pointer must stay valid until it leaves the list.
 */
#include "pickups/MagnetPull.h"

#include "character/Character.h"
#include "engine/Engine.h"
#include "engine/Transform.h"
#include "engine/physics/Physics.h"

#include <algorithm>

namespace {

engine::Vec3 Target(const Character& character) { return character.transform()->position() + engine::Vec3{0.0f, 3.0f, 0.0f}; }

}  // namespace

bool MagnetPull::Start(MagnetCoin* coin, const Character& character, float normalizedSpeed) {
  if (!coin || !coin->CanBePulled() || Pulling(coin)) return false;
  engine::Transform* pivot = coin->PullPivot();
  if (!pivot) return false;
  Pull p;
  p.coin = coin;
  p.from = pivot->position();
  // The floor of 0.1 keeps the division finite at a standstill: 40 units take 0.2 s at speed 1 and
  // 2 s at speed 0.
  float speed = pullSpeed * std::max(normalizedSpeed, 0.1f);
  p.duration = engine::Length(Target(character) - p.from) / speed;
  coin->BeginPull();
  pulls_.push_back(p);
  return true;
}

int MagnetPull::Step(float dt, const Character& character, PickupParticles* particles) {
  int collected = 0;
  engine::Vec3 target = Target(character);
  // By index: collecting a coin may start another pull.
  for (size_t i = 0; i < pulls_.size();) {
    Pull& p = pulls_[i];
    p.elapsed += dt;
    if (p.elapsed < p.duration) {
      if (engine::Transform* pivot = p.coin->PullPivot())
        pivot->SetPosition(engine::Lerp(p.from, target, p.elapsed / p.duration));
      ++i;
      continue;
    }
    // The coin is copied and its entry erased before CompletePull, since p no longer refers to
    // this pull after the erase. The index stays put because the next pull has moved into this
    // slot.
    MagnetCoin* coin = p.coin;
    pulls_.erase(pulls_.begin() + static_cast<std::ptrdiff_t>(i));
    coin->CompletePull(particles);
    ++collected;
  }
  return collected;
}

void MagnetPull::ReleaseAll() {
  // Moved out first, so a ReleasePull that starts or checks a pull meets an empty list, not the
  // one being walked.
  std::vector<Pull> pulls = std::move(pulls_);
  pulls_.clear();
  for (Pull& p : pulls) p.coin->ReleasePull();
}

bool MagnetPull::Pulling(const MagnetCoin* coin) const {
  return std::any_of(pulls_.begin(), pulls_.end(), [coin](const Pull& p) { return p.coin == coin; });
}

void MagnetReach::Query(engine::Engine& engine, const Character& character, std::vector<engine::Collider*>& out) const {
  const engine::Transform* t = character.transform();
  engine::Vec3 at = t->position();
  engine::Vec3 forward = t->forward();
  engine::Vec3 right = t->right();
  // The box grows around the reach's corners: at the origin, with forward along z and right along
  // x, it spans x -35 to 35, y -2 to 25 and z -4 to 90.
  engine::Bounds box{at, engine::Vec3{0.0f}};
  for (float along : {-behind, ahead})
    for (float across : {-side, side}) box.Encapsulate(at + forward * along + right * across);
  box.Encapsulate(at + engine::Vec3{0.0f, up, 0.0f});
  box.Encapsulate(at - engine::Vec3{0.0f, 2.0f, 0.0f});
  out.clear();
  engine.physics().QueryBounds(box, out, engine::QueryTriggers::Collide);
}
