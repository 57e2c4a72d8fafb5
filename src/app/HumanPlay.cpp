/*
 * Narrows what the bot knows to what a person could have noticed, and makes some of its swipes
 * late. Limit runs on the corridor before planning: it records when each obstacle was first in
 * view and removes it until its drawn reaction time has passed. WhenSwiped then shifts the chosen
 * frame.
 */
#include "app/HumanPlay.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

namespace bot {

HumanPlay::HumanPlay(uint64_t seed, HumanTraits traits) : traits_(traits), random_(seed ^ 0x9E3779B97F4A7C15ULL) {}

float HumanPlay::DrawReaction() {
  // A sum of three uniform draws: near a bell around the mean, never wild.
  float u = (random_.Value() + random_.Value() + random_.Value()) / 3.0f - 0.5f;
  // With the default traits u = 0.5 gives 0.51 s, while u = -0.5 gives 0.09 s, which the clamp
  // raises to 0.18.
  float seconds = traits_.reactionMean + u * traits_.reactionSpread * 6.0f;
  return std::clamp(seconds, traits_.reactionMin, traits_.reactionMax);
}

bool HumanPlay::InView(engine::Engine& engine, const engine::Camera& camera, const engine::Collider& c) const {
  const engine::Screen& screen = engine.screen();
  engine::Bounds b = c.bounds();
  // Seen when any corner of it is in the picture and near enough to stand out of the haze.
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i pick Min or Max per axis: i = 5 takes Max x, Min y and Max z.
    engine::Vec3 corner{i & 1 ? b.Max().x : b.Min().x, i & 2 ? b.Max().y : b.Min().y, i & 4 ? b.Max().z : b.Min().z};
    engine::Vec3 p = camera.WorldToScreenPoint(corner);
    if (p.z <= 0.0f || p.z > traits_.sightDistance) continue;
    if (p.x >= 0.0f && p.x <= static_cast<float>(screen.width) && p.y >= 0.0f &&
        p.y <= static_cast<float>(screen.height))
      return true;
  }
  return false;
}

void HumanPlay::Limit(engine::Engine& engine, const engine::Camera& camera, Corridor& corridor, long now, float dt) {
  float frame = dt > 0.0f ? dt : 1.0f / 60.0f;
  constexpr long kForgetFrames = 30;
  std::erase_if(seen_, [&](const auto& entry) { return entry.second.lastPresent < now - kForgetFrames; });
  for (Leg& leg : corridor.legs) {
    std::erase_if(leg.boxes, [&](const Box& b) {
      if (!b.collider) return false;  // the track's own edges are always known
      auto it = seen_.find(b.collider);
      if (it == seen_.end()) {
        if (!InView(engine, camera, *b.collider)) return true;
        // Drawn once per sighting and kept, so the wait does not change between frames: 0.30 s at
        // 1/60 s is 18 frames.
        long ready = now + static_cast<long>(std::lround(DrawReaction() / frame));
        it = seen_.emplace(b.collider, Sighting{ready, now}).first;
      }
      it->second.lastPresent = now;
      return now < it->second.ready;
    });
    // The longest box may be among those removed, so the length is measured again; a leg left
    // empty keeps 0.
    leg.longestBox = 0.0f;
    for (const Box& b : leg.boxes) leg.longestBox = std::max(leg.longestBox, b.s1 - b.s0);
  }
}

long HumanPlay::WhenSwiped(long now) {
  if (!random_.Chance(traits_.mistimeChance)) return now;
  return now + random_.Range(traits_.lateFramesMin, traits_.lateFramesMax + 1);
}

}  // namespace bot
