// The achievement and weekly popups as a player uses them: from the menu,
// collecting by touch, a short week's empty slots.
#include "PlayFixture.h"

#include "engine/ui/Label.h"
#include "progression/AchievesManager.h"
#include "ui/AchievementPopup.h"
#include "ui/ProgressionBadge.h"
#include "ui/WeeklyPopUp.h"

using namespace ui_test;

namespace {

// Opens the achievement and weekly popups from the menu, reports progress to AchievesManager and
// checks what the popup shows and what the profile is paid. Progress is reported directly to the
// manager, while most collecting goes through a tap on the popup's button. A popup is read only
// after half a second, once its opening has settled.
struct ProgressionPopups : PlayFixture {
  AchievesManager& achieves = AchievesManager::Instance();
  // Gives false for an uncached popup, a missing slot or a missing part as well as for a hidden
  // one, and a part under a hidden parent counts as hidden.
  bool SlotShows(const char* slot, const char* part) {
    auto* popup = ui->GetScreenFromCache("WeeklyPopUp");
    engine::Transform* s = popup ? popup->transform()->FindDeep(slot) : nullptr;
    engine::Transform* p = s ? s->FindDeep(part) : nullptr;
    return p && p->gameObject()->activeInHierarchy();
  }
};

}  // namespace

TEST_F(ProgressionPopups, AReachedAchievementIsCollectedFromTheMenu) {
  ASSERT_FALSE(achieves.achieves().empty());
  EXPECT_FALSE(ProgressionBadge::RewardWaits(ProgressionBadge::Kind::achievements));
  // A million is meant to pass the aim in one report, whatever the catalogue sets.
  achieves.DidAchivements(achieves.achieves()[0].type, 1000000);
  EXPECT_TRUE(ProgressionBadge::RewardWaits(ProgressionBadge::Kind::achievements)) << "the menu's badge";
  ASSERT_TRUE(Tap("FrontUI", "AchievementsButton"));
  ASSERT_EQ(Popup(), "AchievementPopup");
  Seconds(0.5);  // the card has grown in and the list settled
  auto* popup = ui->GetScreen<AchievementPopup>("AchievementPopup");
  EXPECT_EQ(popup->cellCount(), static_cast<int>(achieves.achieves().size()));
  // A copy, so the reward can still be compared after collecting has changed the stored record.
  const Achieves first = achieves.achieves()[0];
  int coins = profile().amountOfCoins(), gems = profile().amountOfKeys();
  ASSERT_TRUE(Tap("AchievementPopup", "getReward")) << "the first cell's collect button";
  EXPECT_EQ(achieves.achieves()[0].complete, 2);
  // The reward may be coins or gems, so the sum is compared: 100 coins, 5 gems and a reward of 20
  // make 125 either way.
  EXPECT_EQ(profile().amountOfCoins() + profile().amountOfKeys(), coins + gems + first.rewardNum);
  EXPECT_FALSE(ProgressionBadge::RewardWaits(ProgressionBadge::Kind::achievements));
}

TEST_F(ProgressionPopups, AShortWeekLeavesEmptySlotsThatOfferNothing) {
  Achieves only;
  only.type = AchieveType::OpenBox1;
  only.aim = 1;
  only.rewardType = "gold";
  only.rewardNum = 300;
  only.achieveDes = "Open a box";
  // Two entries of the same type: the week takes one task per kind, so only one slot is filled.
  achieves.store().weeklyTasks = {only, only};
  e.prefs().SetInt("initWeekly", 0);
  ASSERT_TRUE(Tap("FrontUI", "WeeklyButton"));
  ASSERT_EQ(Popup(), "WeeklyPopUp");
  Seconds(0.5);
  ASSERT_EQ(profile().CurrentWeeklyTaks().size(), 1u) << "one kind: one task";
  EXPECT_TRUE(SlotShows("Slot1", "Body"));
  EXPECT_TRUE(SlotShows("Slot2", "Empty"));
  EXPECT_FALSE(SlotShows("Slot3", "Body"));
  achieves.DidWeeklyTasks(AchieveType::OpenBox1, 1);
  // Redraws the open popup by hand, so that the collect button is there before the tap.
  ui->GetScreen<WeeklyPopUp>("WeeklyPopUp")->DrawSlots();
  int coins = profile().amountOfCoins();
  ASSERT_TRUE(Tap("WeeklyPopUp", "getReward"));
  EXPECT_EQ(profile().amountOfCoins(), coins + 300);
  EXPECT_TRUE(SlotShows("Slot1", "done"));
}

TEST_F(ProgressionPopups, AnOpenListFollowsProgressAndCollectingAsTheyHappen) {
  ASSERT_FALSE(achieves.achieves().empty());
  const Achieves first = achieves.achieves()[0];
  // With an aim above 2, the single step reported below changes the text without finishing the
  // achievement.
  ASSERT_GT(first.aim, 2.0f);
  ASSERT_TRUE(Tap("FrontUI", "AchievementsButton"));
  ASSERT_EQ(Popup(), "AchievementPopup");
  Seconds(0.5);
  auto* popup = ui->GetScreenFromCache("AchievementPopup");
  engine::Transform* cell = popup->transform()->FindDeep("000");
  ASSERT_NE(cell, nullptr);
  auto shown = [cell](const char* part) {
    engine::Transform* t = cell->FindDeep(part);
    return t && t->gameObject()->activeInHierarchy();
  };
  auto* text = cell->FindDeep("progressText")->gameObject()->GetComponent<engine::ui::Label>();
  const std::string before = text->text();
  // No frame runs between a report and its check, so the open row has to update within the call.
  // The label and cell pointers are kept throughout, so it must also be the same row object.
  achieves.DidAchivements(first.type, 1);
  EXPECT_NE(text->text(), before) << "progress shows while the list is open";
  achieves.DidAchivements(first.type, 1000000);
  EXPECT_TRUE(shown("getReward")) << "reached: its collect button at once";
  // Collects through the manager, not the button, to show that the row follows the data and not
  // its own click.
  ASSERT_TRUE(achieves.Collect(0));
  EXPECT_TRUE(shown("done")) << "collected from elsewhere: the row says so";
  EXPECT_FALSE(shown("getReward"));
}
