/*
 * Checks what a revive costs in keys and how revives are counted, using SaveMeManager's static
 * calls.
 */
#include "run/SaveMeManager.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SaveMeManager, PriceDoublesWithEachReviveAndResetsForANewRun) {
  SaveMeManager::ResetSaveMeForNewRun();
  // This total survives the reset, so the test compares against its starting value.
  int used = SaveMeManager::GetNumberOfSavMe();
  std::vector<int> prices;
  for (int i = 0; i < 4; ++i) {
    prices.push_back(SaveMeManager::GetNumberOfKeysToSaveMe());
    SaveMeManager::IncrementNumberOfUsedKeys();
  }
  EXPECT_EQ(prices, (std::vector<int>{1, 2, 4, 8}));
  SaveMeManager::ResetSaveMeForNewRun();
  EXPECT_EQ(SaveMeManager::GetNumberOfKeysToSaveMe(), 1);
  EXPECT_EQ(SaveMeManager::GetNumberOfSavMe(), used + 4) << "revives are counted for the app's life";
}
