// Decides which special pickup, if any, each power-up slot of a laid piece
// shows: spawns are spaced along the track, each kind keeps its own distance
// before it repeats, the draw is weighted by the catalogue, a due daily
// letter wins almost every draw, and no sprint shows in a tunnel or during
// a sprint. One per engine, reset at each run intro.
#pragma once

#include "pickups/PropType.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class GameObject;
}
class SpawnUpgrade;
class Upgrades;

class SpawnUpgradeManager {
 public:
  // One kind the slots can show.
  struct PickupType {
    PropType kind = PropType::_notset;
    int64_t spawnProbability = 0;  // weight of the draw
    float spawnDistanceMin = 0.0f;  // engine units before it may spawn again
    float spawnZ = 0.0f;            // it may not spawn before this track distance
    engine::GameObject* ExtractGameObject(const SpawnUpgrade& spawn) const;
  };

  static constexpr int64_t kDueLetterWeight = 1500000000;
  static constexpr float kDistancePerMeter = 8.0f;

  static SpawnUpgradeManager& Instance();

  // The kinds in the order the draw walks them.
  std::vector<PickupType> pickups;
  float spawnSpacing = 0.0f;  // minimum track distance between two spawns
  float spawnZ = 0.0f;        // no slot nearer than this spawns anything
  // A uniform integer in [1, total]; the engine's seeded random by default.
  std::function<int64_t(int64_t total)> draw;
  // What the selection reads of the run; the running game's by default.
  std::function<float(const SpawnUpgrade&)> trackDistance;
  std::function<bool()> isInSprintMode;

  // Takes the weights and distances from the catalogue (by kind).
  void Configure(const Upgrades& catalogue);
  PickupType* Find(PropType kind);

  // Called by the run intro.
  void Restart();
  // Adds the chosen object of the slot to objectsToVisit and hides the others.
  void PerformSelection(SpawnUpgrade* spawn, std::vector<engine::GameObject*>& objectsToVisit);
  // The kind a slot at track distance z gets (none: _notset); moves the spacing.
  PropType Choose(float z, bool outTunnel);
  bool CanSpawnPickup(float z) const { return spawnZ < z; }
  void SetNextSpawnPositionZ(float z) { spawnZ = z + spawnSpacing; }

 private:
  void EnsureConfigured();
  bool configured_ = false;
  int64_t sprintWeight_ = 0;  // the catalogue's, restored when a sprint may show again
  bool letterTimedOut_ = false;
};
