// STAND-IN until power-up spawning lands: the spacing state that the run
// intro restarts. Choosing what a spawn slot shows comes with the real one.
#pragma once

class SpawnUpgradeManager {
 public:
  static SpawnUpgradeManager& Instance();

  float spawnSpacing = 0.0f;  // engine units between two spawns
  float spawnZ = 0.0f;        // nothing spawns nearer than this

  void Restart();
  bool CanSpawnPickup(float z) const { return spawnZ < z; }
  void SetNextSpawnPositionZ(float z) { spawnZ = z + spawnSpacing; }
};
