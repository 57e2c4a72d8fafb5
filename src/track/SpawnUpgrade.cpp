#include "track/SpawnUpgrade.h"

#include "pickups/SpawnUpgradeManager.h"

void SpawnUpgrade::PerformRandomizer(std::vector<engine::GameObject*>& objects) {
  SpawnUpgradeManager::Instance().PerformSelection(this, objects);
}
