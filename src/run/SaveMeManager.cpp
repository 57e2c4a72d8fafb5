#include "run/SaveMeManager.h"

int SaveMeManager::_numberOfUsedKeysInCurrentRun = 1;
int SaveMeManager::_numberOfUsedSavMe = 0;

void SaveMeManager::IncrementNumberOfUsedKeys() {
  ++_numberOfUsedSavMe;
  _numberOfUsedKeysInCurrentRun = _numberOfUsedKeysInCurrentRun < 1 ? 1 : _numberOfUsedKeysInCurrentRun * 2;
}
