/*
 * Ties the slot's objects to their pickup kinds and leaves the choice among them to the shared
 * SpawnUpgradeManager.
 */
#include "track/SpawnUpgrade.h"

#include "pickups/PowerupPickups.h"
#include "pickups/SpawnUpgradeManager.h"

// Track's pass with sorted slots calls the manager directly and does not come through here.
void SpawnUpgrade::PerformRandomizer(std::vector<engine::GameObject*>& objects) {
  SpawnUpgradeManager::Instance().PerformSelection(this, objects);
}

void SpawnUpgrade::EquipPickups() {
  AddPickup(dailyLetter, PropType::letters);
  AddPickup(doubleScoreMultiplier, PropType::doubleMultiplier);
  AddPickup(sprintPickup, PropType::sprint);
  AddPickup(shield, PropType::shield);
  AddPickup(magnetBooster, PropType::coinmagnet);
  AddPickup(mysteryBox, PropType::chest);
  AddPickup(gem, PropType::gem);
}
