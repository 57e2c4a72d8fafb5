/*
 * Keeps the letter on offer in step with the profile, and passes a collected letter on to the
 * score, the profile and the run's count.
 */
#include "progression/DailyLetterPickupManager.h"

#include "common/SingleInstance.h"
#include "pickups/PropType.h"
#include "profile/PlayerInfo.h"
#include "run/GameStats.h"

DailyLetterPickupManager& DailyLetterPickupManager::Instance() { return common::Service<DailyLetterPickupManager>(); }

void DailyLetterPickupManager::UpdateLetter() {
  char next = PlayerInfo::Instance().GetNewDailyLetter();
  // Listeners hear only real changes, so this can be called again at any time.
  if (next == letter) return;
  letter = next;
  OnLetterChanged.Raise(letter);
}

void DailyLetterPickupManager::CollectLetter(char collected) {
  GameStats& stats = GameStats::Instance();
  // A letter scores as every pickup bonus does: 30 times the multiplier.
  stats.AddScoreForPickup(PropType::letters);
  PlayerInfo::Instance().PickedupLetter(collected);
  stats.SetLetterPickups(stats.letterPickups() + 1);
}
