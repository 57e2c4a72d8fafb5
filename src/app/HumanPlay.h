// What makes the bot play like a person: it only knows the obstacles the
// camera has shown it, and each only a reaction time after it first came
// into the picture (drawn per obstacle, about 0.3 s); now and then it swipes
// a little late; and it takes a revive when it can pay for one. The bot's
// planner is unchanged: it just plans on less, and some of its swipes land
// off the beat it chose.
//
// Its draws come from a generator of its own, seeded from the run's seed, so
// the game's own random sequence (the track) is the same with or without it.
#pragma once

#include "app/BotCorridor.h"
#include "app/BotPlanner.h"
#include "engine/Random.h"

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace engine {
class Camera;
class Collider;
class Engine;
}  // namespace engine

namespace bot {

struct HumanTraits {
  float reactionMean = 0.30f;  // seconds from first sight to a move that can use it
  float reactionSpread = 0.07f;
  float reactionMin = 0.18f, reactionMax = 0.55f;
  float sightDistance = 600.0f;  // beyond it obstacles are still in the haze
  float mistimeChance = 0.04f;   // of a swipe landing late
  int lateFramesMin = 4, lateFramesMax = 11;
};

class HumanPlay {
 public:
  HumanPlay(uint64_t seed, HumanTraits traits = {});

  // Drops from the corridor what this player cannot act on yet at frame now:
  // what the camera has not shown, and what it showed less than a reaction
  // time ago.
  void Limit(engine::Engine& engine, const engine::Camera& camera, Corridor& corridor, long now, float dt);

  // A swipe the bot is about to make at frame now: the frame it really goes
  // in (now, or a few frames late).
  long WhenSwiped(long now);

  // Seconds a reaction to an obstacle seen first now will take (the draw).
  float DrawReaction();

  // Forget what was seen (a new run).
  void Reset() { seen_.clear(); }

  const HumanTraits& traits() const { return traits_; }

 private:
  bool InView(engine::Engine& engine, const engine::Camera& camera, const engine::Collider& c) const;
  struct Sighting {
    long ready;        // frame from which it can be acted on
    long lastPresent;  // frame it was last on the corridor
  };

  HumanTraits traits_;
  engine::Random random_;
  // Pieces are recycled: an obstacle gone from the corridor for a while is
  // forgotten, so its next appearance is a new sighting.
  std::unordered_map<const engine::Collider*, Sighting> seen_;
};

}  // namespace bot
