// The offer row of a run's first seconds, played through the HUD: which
// buttons come, what a tap spends, and when a tap spends nothing.
#include "PlayFixture.h"

#include "pickups/Sprint.h"
#include "ui/SlideinPowerupHelper.h"

#include <gtest/gtest.h>

using namespace ui_test;

namespace {

// Plays a run's opening seconds and checks which offer buttons slide in and what tapping them
// takes from the stock. Each test sets its stock before the run starts, then waits until the row
// is in. Button 0 is the head start and button 1 the score booster. Some taps go through the HUD,
// others straight to the row's handler.
struct OfferRow : PlayFixture {
  void Stock(PropType type, int amount) {
    // Adds the difference, which may be negative: holding 3, Stock(type, 1) adds -2.
    profile().IncreaseUpgradeAmount(type, amount - profile().GetUpgradeAmount(type));
  }
  SlideinPowerupHelper* Row() { return SlideinPowerupHelper::Instance(); }
  void PlayUntilTheRowIsIn() {
    Play();
    Frames(40);  // slid in
    ASSERT_NE(Row(), nullptr);
  }
};

TEST_F(OfferRow, OnlyHeldKindsComeAndATapSpendsOne) {
  Stock(PropType::headstart2000, 0);
  Stock(PropType::scorebooster, 2);
  PlayUntilTheRowIsIn();
  EXPECT_FALSE(CanTap("IngameUI", "SlideinButton0")) << "no head starts: no head start button";
  ASSERT_TRUE(CanTap("IngameUI", "SlideinButton1"));
  ASSERT_TRUE(Tap("IngameUI", "SlideinButton1"));
  EXPECT_EQ(profile().GetUpgradeAmount(PropType::scorebooster), 1);
  EXPECT_TRUE(stats().scoreBoosterActivated());
  Frames(30);
  EXPECT_FALSE(CanTap("IngameUI", "SlideinButton1")) << "spent: it slides out";
}

TEST_F(OfferRow, AHeadStartTapStartsTheHeadStart) {
  Stock(PropType::headstart2000, 1);
  PlayUntilTheRowIsIn();
  ASSERT_TRUE(Tap("IngameUI", "SlideinButton0"));
  EXPECT_EQ(profile().GetUpgradeAmount(PropType::headstart2000), 0);
  EXPECT_TRUE(game->IsInSprintMode());
  EXPECT_TRUE(game->sprint->headStart);
}

TEST_F(OfferRow, TheRowSlidesOutAfterFiveSeconds) {
  Stock(PropType::headstart2000, 1);
  Stock(PropType::scorebooster, 1);
  PlayUntilTheRowIsIn();
  EXPECT_TRUE(CanTap("IngameUI", "SlideinButton0"));
  Seconds(4.0);
  EXPECT_TRUE(Row()->shown());
  // The four seconds before stayed within the row's five; these 1.5 bring the wait to at least
  // 5.5.
  Seconds(1.5);
  EXPECT_FALSE(Row()->shown());
  Frames(30);
  EXPECT_FALSE(CanTap("IngameUI", "SlideinButton0"));
  Row()->SlideinPowerupClicked(0);  // a tap that still reached a hidden button
  EXPECT_EQ(profile().GetUpgradeAmount(PropType::headstart2000), 1);
}

TEST_F(OfferRow, TapsWhilePausedOrAfterDeathSpendNothing) {
  Stock(PropType::headstart2000, 1);
  Stock(PropType::scorebooster, 1);
  PlayUntilTheRowIsIn();
  game->TriggerPause(true, false);
  // Called directly, so the handler itself has to refuse, whatever the HUD lets through.
  Row()->SlideinPowerupClicked(0);
  Row()->SlideinPowerupClicked(1);
  game->TriggerPause(false, false);
  EXPECT_EQ(profile().GetUpgradeAmount(PropType::headstart2000), 1);
  EXPECT_EQ(profile().GetUpgradeAmount(PropType::scorebooster), 1);
  EXPECT_FALSE(game->IsInSprintMode());

  // No helmet is worn here, so the hit kills; isDead is read one frame later.
  character->OnCriticalHit.Raise(Character::CriticalHitType::Gear);
  Frame();
  ASSERT_TRUE(game->isDead);
  Row()->SlideinPowerupClicked(0);
  Row()->SlideinPowerupClicked(1);
  EXPECT_EQ(profile().GetUpgradeAmount(PropType::headstart2000), 1);
  EXPECT_EQ(profile().GetUpgradeAmount(PropType::scorebooster), 1);
  EXPECT_FALSE(stats().scoreBoosterActivated());
}

}  // namespace
