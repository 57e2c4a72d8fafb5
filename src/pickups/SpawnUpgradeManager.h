// Stand-in for the power-up spawner until the power-ups are built: it keeps
// the spacing figures and the interface the track's power-up slots call, and
// its selection shows nothing (every slot's objects stay hidden).
#pragma once

#include <vector>

namespace engine {
class GameObject;
}
class SpawnUpgrade;

class SpawnUpgradeManager {
 public:
  static SpawnUpgradeManager& Instance();

  float spawnSpacing = 0.0f;  // minimum track distance between two spawns
  float spawnZ = 0.0f;        // nothing nearer than this spawns

  // Called by the run intro.
  void Restart();
  // Adds the chosen object of the slot to objectsToVisit and hides the others.
  void PerformSelection(SpawnUpgrade* spawn, std::vector<engine::GameObject*>& objectsToVisit);
  bool CanSpawnPickup(float z) const { return spawnZ < z; }
  void SetNextSpawnPositionZ(float z) { spawnZ = z + spawnSpacing; }
};
