/*
 * Keeps the next revive's price and the count of revives, and registers their reset with each new
 * engine.
 */
#include "run/SaveMeManager.h"
#include "engine/SessionStatics.h"

int SaveMeManager::_numberOfUsedKeysInCurrentRun = 1;
int SaveMeManager::_numberOfUsedSavMe = 0;
namespace {
const bool kResetStatics = engine::ResetWithEachEngine(&SaveMeManager::ResetForNewSession);
}  // namespace

void SaveMeManager::IncrementNumberOfUsedKeys() {
  ++_numberOfUsedSavMe;
  // Doubling could never lift a zero price, hence the floor of 1.
  _numberOfUsedKeysInCurrentRun = _numberOfUsedKeysInCurrentRun < 1 ? 1 : _numberOfUsedKeysInCurrentRun * 2;
}
