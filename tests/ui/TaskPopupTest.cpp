// The mission popup: redrawing only on a change, the singular texts, a full
// set, and the daily skip paid on the advertisement's report.
#include "PlayFixture.h"
#include "progression/MissionData.h"

#include "engine/ui/Label.h"
#include "engine/ui/TouchArea.h"
#include "progression/TasksManager.h"
#include "ui/TaskPopup.h"

using namespace ui_test;
using namespace mission_test;
using TT = TaskType;

namespace {

// Drives the popup through the real task manager, with the two things that would vary from run to
// run, the date and the skip draw, replaced by values the test picks. The popup is kept as a plain
// pointer and is null until Open has run.
struct MissionPopup : PlayFixture {
  TasksManager& tasks = TasksManager::Instance();
  std::string day = "2026-03-02";
  TaskPopup* popup = nullptr;

  // Selecting set 1 first makes the selection of set 0 a real change. The popup has to be opened
  // once before its hooks can be replaced, so the closing Reopen is what lets it draw with them.
  void Open(TaskSetData set, int skipDraw = 10) {
    tasks.SetData(Catalogue({set, Set({TT::Jump, 9}, {TT::Roll, 9}, {TT::EarnCoin, 9})}, {}));
    tasks.SetCurrentTaskSet(1);
    tasks.SetCurrentTaskSet(0);
    ui->QueuePopup("Task_popup");
    popup = ui->GetScreen<TaskPopup>("Task_popup");
    ASSERT_TRUE(popup);
    popup->today = [this] { return day; };
    popup->skipDraw = [skipDraw] { return skipDraw; };
    Reopen();
  }
  void Reopen() {
    ui->ClosePopup("Task_popup");
    ui->QueuePopup("Task_popup");
  }
  // Gives "?" when the object or its label is missing, so that a wrong name is not mistaken for an
  // empty text.
  std::string LabelText(const char* name) {
    engine::Transform* t = popup->gameObject()->transform()->FindDeep(name);
    auto* l = t ? t->gameObject()->GetComponent<engine::ui::Label>() : nullptr;
    return l ? l->text() : "?";
  }
  float Slider() {
    engine::Transform* t = popup->gameObject()->transform()->FindDeep("progressSlider");
    return t->gameObject()->GetComponent<engine::ui::Slider>()->value();
  }
};

}  // namespace

TEST_F(MissionPopup, ReopeningWithoutAChangeRedrawsNothing) {
  Open(Set({TT::Jump, 1}, {TT::Roll, 20}, {TT::EarnCoin, 300}));
  int drawn = popup->redraws();
  Reopen();
  EXPECT_EQ(popup->redraws(), drawn);
  // One roll of the 20 leaves 19, the number expected in Label2 below. Labels and numbers count
  // from 1, while skipShown counts from 0.
  tasks.PlayerDidThis(TaskTarget::Roll, 1);
  Reopen();
  EXPECT_EQ(popup->redraws(), drawn + 1);
  EXPECT_EQ(LabelText("Label1"), "Jump once") << "an aim of 1 reads in the singular";
  // The test catalogue's templates all use the jump texts.
  EXPECT_EQ(LabelText("Label2"), "Jump 20 times (19 to go)");
  EXPECT_EQ(LabelText("Number2"), "2");
}

TEST_F(MissionPopup, AFullSetShowsAFullSliderAndNoSkip) {
  Open(Set({TT::Jump, 1}, {TT::Roll, 1}, {TT::EarnCoin, 1}), 80);
  // The draw of 80 offers the skip on the second mission. Checking it first shows that its absence
  // later comes from the full set.
  EXPECT_TRUE(popup->skipShown(1));
  for (int i = 0; i < 3; ++i) PlayerInfo::Instance().SetCurrentTaskProgress(i, 1);
  Reopen();
  EXPECT_FLOAT_EQ(Slider(), 1.0f);
  EXPECT_EQ(LabelText("progressLabel"), "100% done");
  EXPECT_EQ(LabelText("Label1"), "Jumped once");
  EXPECT_EQ(LabelText("Number1"), "");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(popup->skipShown(i)) << i;
}

TEST_F(MissionPopup, ASkipIsPaidOnTheAdvertisementsReportOnceADay) {
  Open(Set({TT::GetExactlyAmountOfCoins, 250}, {TT::Roll, 20}, {TT::EarnCoin, 300}));
  ASSERT_TRUE(popup->skipShown(0));
  // The outcome is scripted before each click and checked right after it, with no frame between.
  // The failed video must leave the offer standing, because the same skip is clicked again.
  adScript->showResult = ads::ScriptedAdProvider::ShowResult::FailedToShow;
  popup->OnClickSkip(0);
  EXPECT_FALSE(tasks.GetTaskInfo(0).complete) << "a video that did not show pays nothing";
  adScript->showResult = ads::ScriptedAdProvider::ShowResult::Watched;
  popup->OnClickSkip(0);
  EXPECT_TRUE(tasks.GetTaskInfo(0).complete) << "an exact-amount mission completes by a skip";
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(popup->skipShown(i));
  EXPECT_EQ(e.prefs().GetString("CurrentDayTask"), "2026-03-02");
  day = "2026-03-09";  // the same weekday a week later offers a skip again
  // The draw of 10 fell on mission 0, which is complete by now, so the draw moves to 80 and
  // mission 1.
  popup->skipDraw = [] { return 80; };
  Reopen();
  EXPECT_TRUE(popup->skipShown(1));
}
