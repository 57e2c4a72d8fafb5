#include "pickups/SpawnUpgradeManager.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "track/SpawnUpgrade.h"

namespace {
constexpr float kDistancePerMeter = 8.0f;
}

SpawnUpgradeManager& SpawnUpgradeManager::Instance() { return engine::Engine::Current().Service<SpawnUpgradeManager>(); }

void SpawnUpgradeManager::Restart() {
  spawnSpacing = kDistancePerMeter * 300.0f;
  spawnZ = kDistancePerMeter * 250.0f;
}

void SpawnUpgradeManager::PerformSelection(SpawnUpgrade* spawn, std::vector<engine::GameObject*>& /*objectsToVisit*/) {
  if (!spawn) return;
  for (engine::GameObject* go : {spawn->dailyLetter, spawn->doubleScoreMultiplier, spawn->sprintPickup, spawn->shield,
                                 spawn->magnetBooster, spawn->mysteryBox, spawn->gem})
    if (go) go->SetActive(false);
}
