// The screen stack, the popup queue, the back key and the app's focus.
#include "PlayFixture.h"
#include "engine/Log.h"
#include "engine/ui/Root.h"
#include "engine/ui/Widget.h"
#include "ui/UIBaseScreen.h"

using namespace ui_test;

namespace {

// The controller on its own, with the shipped templates and no game.
struct Controller : ::testing::Test {
  engine::Engine e{testing_support::TestOptions()};
  UIScreenController* ui = nullptr;
  // One frame runs before the test body, so the controller has been through an update before the
  // first screen is pushed.
  Controller() {
    ui = e.scene().CreateObject("UI Root")->AddComponent<UIScreenController>();
    e.Frame(kStep);
  }
  // Asks for both the screen's own flag and its real state in the scene, so the two cannot drift
  // apart unnoticed. A name with no cached screen counts as not shown.
  bool Shown(const std::string& name) const {
    UIBaseScreen* s = ui->GetScreenFromCache(name);
    return s && s->isActive && s->gameObject()->activeInHierarchy();
  }
};

}  // namespace

TEST_F(Controller, ReopeningAScreenPopsTheScreensAboveIt) {
  std::vector<std::string> changes;
  auto sub = ui->OnChangedScreen.Add([&](const std::string& n) { changes.push_back(n); });
  ASSERT_TRUE(ui->PushScreen("FrontUI"));
  ASSERT_TRUE(ui->PushScreen("PauseUI"));
  EXPECT_FALSE(Shown("FrontUI"));
  EXPECT_FALSE(ui->PushScreen("IngameUI")) << "the pause screen is still settling in";
  // Waits out the settling time that refused the push above; the same call succeeds afterwards.
  testing_support::Seconds(e, 0.4);
  ASSERT_TRUE(ui->PushScreen("IngameUI"));
  EXPECT_EQ(ui->screenStack(), (std::vector<std::string>{"FrontUI", "PauseUI", "IngameUI"}));

  // FrontUI is already at the bottom of the stack, so pushing it drops the two screens above it
  // instead of adding a second entry.
  ASSERT_TRUE(ui->PushScreen("FrontUI"));
  EXPECT_EQ(ui->screenStack(), (std::vector<std::string>{"FrontUI"}));
  EXPECT_TRUE(Shown("FrontUI"));
  EXPECT_FALSE(Shown("PauseUI"));
  EXPECT_FALSE(Shown("IngameUI"));
  // Four reports for four successful pushes: the refused IngameUI adds none, and PauseUI is not
  // reported while the stack unwinds past it.
  EXPECT_EQ(changes, (std::vector<std::string>{"FrontUI", "PauseUI", "IngameUI", "FrontUI"}));

  engine::LogCapture log;
  ui->BackToPrevious();
  EXPECT_TRUE(log.Contains("Tried to remove the only screen in the stack. You dun goofed."));
  EXPECT_EQ(ui->screenStack().size(), 1u);
}

TEST_F(Controller, ANameWithoutATemplateOpensNothing) {
  ASSERT_TRUE(ui->PushScreen("FrontUI"));
  // A screen and a popup are up before the bad names are tried, so the checks below can show that
  // a refusal disturbs neither of them.
  ui->QueuePopup("SettingsPopup");
  engine::LogCapture log;
  EXPECT_FALSE(ui->PushScreen("NoSuchScreen"));
  ui->QueuePopup("NoSuchQueuedPopup");
  ui->PushPopup("NoSuchPopup");
  EXPECT_EQ(ui->screenStack(), (std::vector<std::string>{"FrontUI"}));
  EXPECT_EQ(ui->popupQueue(), (std::vector<std::string>{"SettingsPopup"}));
  EXPECT_TRUE(Shown("FrontUI"));
  EXPECT_TRUE(Shown("SettingsPopup"));
  EXPECT_TRUE(log.Contains("NoSuchScreen is not opened"));
  EXPECT_TRUE(log.Contains("NoSuchQueuedPopup is not opened"));
  // Asked again, it is refused again without building anything.
  log.Clear();
  EXPECT_FALSE(ui->PushScreen("NoSuchScreen"));
  EXPECT_TRUE(log.Contains("NoSuchScreen has no template"));
}

TEST_F(Controller, QueuedPopupsShowOneAfterAnotherAndTheLastCloseIsReportedOnce) {
  ASSERT_TRUE(ui->PushScreen("FrontUI"));
  int lastClosed = 0;
  std::vector<std::string> closed;
  auto a = ui->OnLastPopupClosed.Add([&] { ++lastClosed; });
  auto b = ui->OnPopupClosed.Add([&](const std::string& n) { closed.push_back(n); });

  ui->PushPopup("RatingPopup");
  // RatingPopup is pushed here and queued later in the test. The parent recorded now must be gone
  // by then, or the popup would still point to FrontUI.
  EXPECT_EQ(ui->GetScreenFromCache("RatingPopup")->parentScreen, "FrontUI") << "pushed popups know where they came from";
  ui->ClosePopup();
  EXPECT_EQ(lastClosed, 1);

  // Only the first of the three opens at once; each close then brings up the next.
  for (const char* p : {"SettingsPopup", "RatingPopup", "Task_popup"}) ui->QueuePopup(p);
  EXPECT_TRUE(Shown("SettingsPopup"));
  EXPECT_FALSE(Shown("RatingPopup"));
  EXPECT_FALSE(Shown("Task_popup"));
  EXPECT_FALSE(ui->screenLayer()->inputEnabled) << "the menu takes no touches under a popup";
  ui->ClosePopup();
  EXPECT_EQ(ui->GetCurrentPopupName(), "RatingPopup");
  EXPECT_TRUE(Shown("RatingPopup"));
  EXPECT_EQ(ui->GetScreenFromCache("RatingPopup")->parentScreen, "");
  EXPECT_FALSE(Shown("SettingsPopup"));
  ui->ClosePopup();
  EXPECT_TRUE(Shown("Task_popup"));
  // Still 1 from the pushed popup: closing a popup while others wait is not a last close. The
  // count reaches 2 when Task_popup goes.
  EXPECT_EQ(lastClosed, 1);
  ui->ClosePopup();
  EXPECT_EQ(lastClosed, 2);
  EXPECT_TRUE(ui->screenLayer()->inputEnabled);
  ui->ClosePopup();  // nothing left: nothing happens
  EXPECT_EQ(lastClosed, 2);
  // Names come in the order of closing, with RatingPopup twice because it was shown twice. The
  // close on an empty queue leaves no entry.
  EXPECT_EQ(closed, (std::vector<std::string>{"RatingPopup", "SettingsPopup", "RatingPopup", "Task_popup"}));

  // The flag swallows one report and clears itself, so the count stays at 2 here and a later last
  // close would be reported again.
  ui->ignoreLastPopupClosed = true;
  ui->QueuePopup("SettingsPopup");
  ui->ClosePopup();
  EXPECT_EQ(lastClosed, 2);
  EXPECT_FALSE(ui->ignoreLastPopupClosed);
}

TEST_F(Controller, APushedPopupIsDrawnAboveTheOneItInterrupts) {
  ASSERT_TRUE(ui->PushScreen("FrontUI"));
  ui->QueuePopup("SettingsPopup");
  // A queued popup would wait for SettingsPopup to close; a pushed one opens over it at once, and
  // both stay visible.
  ui->PushPopup("RatingPopup");
  EXPECT_TRUE(Shown("SettingsPopup"));
  EXPECT_TRUE(Shown("RatingPopup"));
  auto depth = [&](const char* n) { return ui->GetScreenFromCache(n)->gameObject()->GetComponent<engine::ui::Widget>()->depth; };
  EXPECT_GT(depth("RatingPopup"), depth("SettingsPopup"));
  ui->ClosePopup();
  // The interrupted popup becomes current again and was never closed, so it keeps its place in the
  // queue.
  EXPECT_EQ(ui->GetCurrentPopupName(), "SettingsPopup");
  EXPECT_TRUE(Shown("SettingsPopup"));
}

TEST_F(Controller, TheBackKeyAnswersOnlyWhatTakesTheInput) {
  ASSERT_TRUE(ui->PushScreen("FrontUI"));
  ui->QueuePopup("SettingsPopup");
  // A press is one frame with the key down and one with it up. Without the release the next press
  // would not be a new one.
  e.input().SetKey(engine::Key::Escape, true);
  e.Frame(kStep);
  e.input().SetKey(engine::Key::Escape, false);
  e.Frame(kStep);
  EXPECT_EQ(ui->GetCurrentPopupName(), "");
  EXPECT_FALSE(e.quitRequested()) << "one press closes the popup, not the game behind it";
  // On the main menu the back key asks before it leaves the game.
  e.input().SetKey(engine::Key::Escape, true);
  e.Frame(kStep);
  e.input().SetKey(engine::Key::Escape, false);
  e.Frame(kStep);
  EXPECT_FALSE(e.quitRequested());
  ASSERT_EQ(ui->GetCurrentPopupName(), "QuitPopup");
  e.input().SetKey(engine::Key::Escape, true);
  e.Frame(kStep);
  e.input().SetKey(engine::Key::Escape, false);
  e.Frame(kStep);
  EXPECT_EQ(ui->GetCurrentPopupName(), "") << "a second press takes the question back";
  EXPECT_FALSE(e.quitRequested());
}

TEST_F(PlayFixture, TheQuitQuestionLeavesOnlyWhenTheAnswerIsQuit) {
  // Stay is tried first because nothing here takes a quit request back: after Quit, the
  // expectation of false could no longer be met. The second round also needs Stay to have closed
  // the popup, so that the back key asks again.
  for (const char* answer : {"StayButton", "QuitButton"}) {
    e.input().SetKey(engine::Key::Escape, true);
    Frame();
    e.input().SetKey(engine::Key::Escape, false);
    Frame();
    ASSERT_EQ(Popup(), "QuitPopup");
    Frames(20);  // the card's opening tween
    ASSERT_TRUE(Tap("QuitPopup", answer));
    EXPECT_EQ(e.quitRequested(), std::string(answer) == "QuitButton") << answer;
  }
}

// --- focus ------------------------------------------------------------------------

struct Focus : ::testing::TestWithParam<bool> {};

TEST_P(Focus, LosingFocusSavesAlwaysAndComingBackPausesALiveRun) {
  bool waitingForAd = GetParam();
  // Each parameter gets its own data directory, so the two runs do not share a saved profile.
  PlayScene s(FreshDataDir(waitingForAd ? "focus-ad" : "focus"));
  s.Play();
  // The coins leave the profile with something unsaved; without them the check after the focus
  // loss would prove nothing.
  s.profile().AddCoins(5);
  ASSERT_TRUE(s.profile().isDirty());

  // Set by hand in place of a real request for an advertisement. It decides whether losing the
  // focus stops time (scale 0) or leaves it running (scale 1).
  UIScreenController::isGetBtnPressed = waitingForAd;
  s.e.SetFocus(false);
  EXPECT_FALSE(s.profile().isDirty()) << "saved, advertisement or not";
  EXPECT_EQ(s.e.time().timeScale(), waitingForAd ? 1.0f : 0.0f);
  s.Frame();
  s.e.SetFocus(true);
  s.Frame();
  EXPECT_EQ(s.Top(), waitingForAd ? "IngameUI" : "PauseUI");
  EXPECT_FALSE(UIScreenController::isGetBtnPressed) << "the advertisement gave the focus back";

  // Backgrounded while dead: no pause screen over the revive offer.
  if (waitingForAd) {
    // The flag was cleared above, so this is an ordinary focus loss, which would pause a living
    // runner. Only the death keeps the pause screen away. The other parameter already has PauseUI
    // on top and cannot go through this.
    s.Die();
    s.e.SetFocus(false);
    s.Frame();
    s.e.SetFocus(true);
    s.Frame();
    EXPECT_EQ(s.Top(), "IngameUI");
    EXPECT_EQ(s.Popup(), "SaveMePopup");
  }
  std::filesystem::remove_all(s.e.options().dataDir);
}

INSTANTIATE_TEST_SUITE_P(WhileAnAdvertisementShowsOrNot, Focus, ::testing::Bool());

TEST_F(PlayFixture, ThePauseScreenIsNotOpenedForADeadRunner) {
  Play();
  // Shows that the button can be tapped while the runner lives, so its absence below is due to the
  // death.
  ASSERT_TRUE(CanTap("IngameUI", "PauseButton"));
  character->OnCriticalHit.Raise(Character::CriticalHitType::Gear);
  Frame();
  EXPECT_FALSE(CanTap("IngameUI", "PauseButton")) << "hidden from the death on, before the offer";
  ASSERT_GT(FramesUntil([this] { return Popup() == "SaveMePopup"; }), 0);
  // Hiding the button is not the only guard: the controller itself refuses the pause screen when
  // asked directly.
  EXPECT_FALSE(ui->PushScreen("PauseUI"));
  EXPECT_EQ(Top(), "IngameUI");
  EXPECT_FALSE(CanTap("IngameUI", "PauseButton")) << "hidden while the offer is up";
}
