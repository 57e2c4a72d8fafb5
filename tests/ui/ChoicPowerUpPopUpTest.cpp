// The double-skill choice, opened from the menu: what each row offers, and
// an exclusive choice that the next run fires.
#include "PlayFixture.h"

#include "pickups/DoubleSkillData.h"
#include "engine/Transform.h"
#include "engine/ui/TouchArea.h"
#include "ui/ChoicPowerUpPopUp.h"

#include <gtest/gtest.h>

using namespace ui_test;

namespace {

// Chooses a double skill in the popup opened from the menu and checks that the game, the rows and
// the profile's skill list agree. Rows are found through the popup's static instance, so the popup
// has to be open first. The second group saves a choice in one scene and starts another on the
// same data directory, so the skill must come back from disk.
struct SkillChoice : PlayFixture {
  ChoicPoweUpButton* Row(DoubleSkillType type) {
    for (ChoicPoweUpButton* b : ChoicPowerUpPopUp::instance->choicPoweUpButtons)
      if (b->_data.skillType == type) return b;
    // Null when no row offers that skill; callers check before using it.
    return nullptr;
  }
};

TEST_F(SkillChoice, FromTheMenuAnExclusiveChoiceOfAnUnlockedSkill) {
  // Set before the popup opens: 6 is enough for the sprint but leaves GetGold locked.
  profile().SetTaskCompletedSum(6);
  ASSERT_TRUE(Tap("FrontUI", "SkillButton"));
  ASSERT_EQ(Popup(), "ChoicPowerUpPopUp");
  ASSERT_NE(ChoicPowerUpPopUp::instance, nullptr);
  EXPECT_EQ(ChoicPowerUpPopUp::instance->choicPoweUpButtons.size(), 5u);

  ChoicPoweUpButton* sprint = Row(DoubleSkillType::Sprint);
  ChoicPoweUpButton* gold = Row(DoubleSkillType::GetGold);
  ASSERT_TRUE(sprint && gold);
  EXPECT_TRUE(sprint->chooseShown()) << "6 sets open the sprint";
  EXPECT_FALSE(gold->chooseShown());
  EXPECT_TRUE(gold->lockShown()) << "a locked skill says what opens it";
  // Calls the handler directly, since the row shows no choose button. The handler itself must
  // refuse, leaving the shield current.
  gold->OnClickUserSkill();
  EXPECT_EQ(game->CurrentSkillType, DoubleSkillType::Shield) << "a locked skill cannot be chosen";

  // The sprint row's own choose button (every row has one of that name).
  auto* use = sprint->transform()->FindDeep("SkillUse")->gameObject()->GetComponent<engine::ui::TouchArea>();
  ASSERT_TRUE(use && use->IsShown() && use->interactable);
  // Raises the click without a touch, so the assert above stands in for the check that a player
  // could press it.
  use->onClick.Raise();
  EXPECT_EQ(game->CurrentSkillType, DoubleSkillType::Sprint);
  int selected = 0;
  // Each isSelect adds 0 or 1, so the sum is the number of chosen skills.
  for (const DoubleSkill& s : profile().DoubleSkills()) selected += s.isSelect;
  EXPECT_EQ(selected, 1) << "one chosen skill";
  EXPECT_FALSE(sprint->chooseShown());
  EXPECT_TRUE(Row(DoubleSkillType::Shield)->chooseShown()) << "the shield can be chosen again";
  EXPECT_EQ(DoubleSkillData::ChosenSkill(profile().DoubleSkills()), DoubleSkillType::Sprint)
      << "what the next start restores";
}

}  // namespace

namespace {

TEST(SkillChoiceAtStart, TheChosenSkillIsTheOneTheRunFiresAfterARestart) {
  struct Case {
    int sets;
    bool sprintUsable;
    DoubleSkillType fired;
  } cases[] = {{6, true, DoubleSkillType::Sprint}, {1, false, DoubleSkillType::Shield}};
  // Sprint is the stored choice in both cases. With 6 sets it is restored; with 1 set and the
  // sprint not usable, the run falls back to the shield.
  for (const Case& c : cases) {
    std::string dir = FreshDataDir("skill" + std::to_string(c.sets));
    {
      // The inner scope destroys this scene before the next one opens the same directory, so only
      // what was saved can carry over.
      PlayScene last(dir);  // the session that chose
      last.profile().SetTaskCompletedSum(c.sets);
      last.profile().SetDoubleSkills({DoubleSkill(DoubleSkillType::Shield, false, "", true, ""),
                                      DoubleSkill(DoubleSkillType::Sprint, true, "", c.sprintUsable, "")});
      ASSERT_TRUE(last.profile().SaveIfDirty());
    }
    PlayScene next(dir);  // the app started again with that profile
    EXPECT_EQ(next.game->CurrentSkillType, c.fired) << c.sets << " sets";
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
