#include "pickups/SpawnUpgradeManager.h"

#include "common/SingleInstance.h"

namespace {
constexpr float kDistancePerMeter = 8.0f;
}

SpawnUpgradeManager& SpawnUpgradeManager::Instance() { return common::Service<SpawnUpgradeManager>(); }

void SpawnUpgradeManager::Restart() {
  spawnSpacing = kDistancePerMeter * 300.0f;  // 300 m between specials
  spawnZ = kDistancePerMeter * 250.0f;        // none in the first 250 m
}
