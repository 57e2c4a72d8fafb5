// The current run's counters and score. One object for the whole app, reset
// at every run intro. Its setters are where the run reports to missions and
// achievements, so callers always set "old value + increment" through them.
#pragma once

#include "engine/Event.h"
#include "pickups/PropType.h"
#include "run/ActiveProp.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class GameStats {
 public:
  using Powerup = std::shared_ptr<ActiveProp>;

  GameStats();
  static GameStats& Instance();

  // Zeroes the run (the counters that only feed increments keep counting).
  void Reset();
  // Score step: the metres gained since the last step times the multiplier.
  void CalculateScore();
  // Fixed bonus of 30 x multiplier for a few pickups.
  void AddScoreForPickup(PropType type);
  // End-of-run value of the run's coins and gems (the multiplier's bonuses do not apply).
  int CoinToScoreConversion(int coins) const;
  int GemToScoreConversion(int gems) const;

  // Power-up timers.
  Powerup RegisterPowerup(PropType type);
  void UpdatePowerupTimes(float deltaTime);
  void ClearPowerups();
  void RemoveShieldPowerup();
  void RemoveHoverHelmPowerup();
  const std::vector<Powerup>& GetActivePowerups() const { return _listOfActivePowerups; }
  void ReportOneOfEachPowerupIfApplicable(PropType powerupType);
  const std::map<PropType, bool>& TaskEachPowerupPickupStatus() const { return _taskEachPowerupPickupStatus; }

  float meters = 0.0f;          // whole metres, written by Game.UpdateMeters
  bool pausePowerups = false;   // timers stand still (death until revive)

  // Masked in memory; read and written only through these.
  int score() const;
  void SetScore(int value);
  int coins() const;
  void SetCoins(int value);

  int gems() const { return gems_; }
  void SetGems(int value);
  int jumps() const { return jumps_; }
  void SetJumps(int value);
  int rolls() const { return rolls_; }
  void SetRolls(int value);
  int rollsLeftTrack() const { return rollsLeftTrack_; }
  void SetRollsLeftTrack(int value);
  int rollsCenterTrack() const { return rollsCenterTrack_; }
  void SetRollsCenterTrack(int value);
  int rollsRightTrack() const { return rollsRightTrack_; }
  void SetRollsRightTrack(int value);
  int coinsCollectedOnLeftTrack() const { return coinsCollectedOnLeftTrack_; }
  void SetCoinsCollectedOnLeftTrack(int value);
  int coinsCollectedOnCenterTrack() const { return coinsCollectedOnCenterTrack_; }
  void SetCoinsCollectedOnCenterTrack(int value);
  int coinsCollectedOnRightTrack() const { return coinsCollectedOnRightTrack_; }
  void SetCoinsCollectedOnRightTrack(int value);
  int coinsInAir() const { return coinsInAir_; }
  void SetCoinsInAir(int value);
  int coinsCoinMagnet() const { return coinsCoinMagnet_; }
  void SetCoinsCoinMagnet(int value);
  int gearHit() const { return gearHit_; }
  void SetGearHit(int value);
  int movingTrainHit() const { return movingTrainHit_; }
  void SetMovingTrainHit(int value);
  int fall() const { return fall_; }
  void SetFall(int value);
  int shieldPickups() const { return shieldPickups_; }
  void SetShieldPickups(int value);
  int coinMagnetsPickups() const { return coinMagnetsPickups_; }
  void SetCoinMagnetsPickups(int value);
  int doubleMultiplierPickups() const { return doubleMultiplierPickups_; }
  void SetDoubleMultiplierPickups(int value);
  int sprintPickups() const { return sprintPickups_; }
  void SetSprintPickups(int value);
  int chestPickups() const { return chestPickups_; }
  void SetChestPickups(int value);
  int letterPickups() const { return letterPickups_; }
  void SetLetterPickups(int value);
  int saveMeSymbolPickup() const { return saveMeSymbolPickup_; }
  void SetSaveMeSymbolPickup(int value);
  int pickedUpPowerups() const { return pickedUpPowerups_; }
  void SetPickedUpPowerups(int value);
  bool scoreBoosterActivated() const { return scoreBoosterActivated_; }
  void SetScoreBoosterActivated(bool value);

  engine::Event<> OnCoinsChanged;    // every coin update
  engine::Event<> OnCoinsIncreased;  // coins set to something other than zero
  engine::Event<> OnScoreChanged;    // after each score update
  engine::Event<> OnJumpsChanged;
  engine::Event<> OnRollsChanged;

 private:
  void ReportActivePowerupCount();
  void ClearOneOfEachStatus(PropType type);

  float _metersLastUsedForScore = 0.0f;
  float _meterScore = 0.0f;
  uint32_t maskedScore_;
  uint32_t maskedCoins_;
  int gems_ = 0;
  int jumps_ = 0, rolls_ = 0;
  int rollsLeftTrack_ = 0, rollsCenterTrack_ = 0, rollsRightTrack_ = 0;
  int coinsCollectedOnLeftTrack_ = 0, coinsCollectedOnCenterTrack_ = 0, coinsCollectedOnRightTrack_ = 0;
  int coinsInAir_ = 0, coinsCoinMagnet_ = 0;
  int gearHit_ = 0, movingTrainHit_ = 0, fall_ = 0;
  int shieldPickups_ = 0, coinMagnetsPickups_ = 0, doubleMultiplierPickups_ = 0, sprintPickups_ = 0;
  int chestPickups_ = 0, letterPickups_ = 0, saveMeSymbolPickup_ = 0, pickedUpPowerups_ = 0;
  bool scoreBoosterActivated_ = false;
  std::vector<Powerup> _listOfActivePowerups;
  std::map<PropType, bool> _taskEachPowerupPickupStatus;
};
