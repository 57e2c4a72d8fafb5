// The revive price of the current run and the revives used since the app
// started. Class-wide state: it outlives scenes and runs.
#pragma once

class SaveMeManager {
 public:
  // The key price of the next revive: 1, 2, 4, ... within a run.
  static int GetNumberOfKeysToSaveMe() { return _numberOfUsedKeysInCurrentRun; }
  static int GetNumberOfSavMe() { return _numberOfUsedSavMe; }
  // After every granted revive, paid by keys or by video.
  static void IncrementNumberOfUsedKeys();
  static void ResetSaveMeForNewRun() { _numberOfUsedKeysInCurrentRun = 1; }
  // Both counts as a new engine has them.
  static void ResetForNewSession() {
    _numberOfUsedKeysInCurrentRun = 1;
    _numberOfUsedSavMe = 0;
  }

 private:
  static int _numberOfUsedKeysInCurrentRun;
  static int _numberOfUsedSavMe;
};
