/*
 * Fills the mission popup from the task manager and the player's profile and runs its daily skip
 * offer. Show and a granted skip both go through RefreshContents, which compares missions, set
 * number and day with the last drawing and returns early when they match. The skip buttons follow
 * skipOn_, while the day stored in the preferences decides whether today's skip is spent. Clicks
 * arrive through handlers added in Init, so Init has to run before the buttons do anything.
 */
#include "ui/TaskPopup.h"

#include "common/Strings.h"
#include "engine/Engine.h"
#include "engine/ui/Format.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TouchArea.h"
#include "profile/PlayerInfo.h"
#include "progression/Calendar.h"
#include "progression/TasksManager.h"
#include "run/Game.h"
#include "ui/NotificationSystem.h"
#include "ui/UIScreenController.h"
#include "ui/VideoReward.h"

namespace {
using K = common::LanguageKey;
constexpr const char* kSkipDay = "CurrentDayTask";

std::string Text(K key) { return engine::Engine::Current().Service<common::Strings>().Get(key); }

template <typename T>
T* Get(engine::Transform* node) {
  return node ? node->gameObject()->GetComponent<T>() : nullptr;
}
}  // namespace

void TaskPopup::Init() {
  UIBaseScreen::Init();
  if (auto* l = LabelNode("popupMainTitleLabel")) l->SetText(Text(K::TASK_POPUP_MAIN_TITLE));
  if (auto* l = LabelNode("rewardLabel")) l->SetText(Text(K::TASK_POPUP_REWARD));
  for (int i = 0; i < 3; ++i) {
    std::string name = "skip" + std::to_string(i + 1);
    // The index is captured by value: "skip1" calls OnClickSkip(0), "skip3" calls OnClickSkip(2).
    if (auto* b = TouchNode(name.c_str())) listeners += b->onClick.Add([this, i] { OnClickSkip(i); });
  }
}

// An injected clock wins; without one the date comes from the profile's own time. The cache, the
// offer and the stored skip are all compared with this one string.
std::string TaskPopup::Today() const {
  return today ? today() : calendar::LocalDate(PlayerInfo::Instance().nowUtc());
}

void TaskPopup::Show() {
  UIBaseScreen::Show();
  PlayerInfo::Instance().CheckIfWeShouldRemoveProgressForDailyQuestInRow();
  RefreshContents();
  // The flag is cleared before the badges are worked out again for the page underneath, so they no
  // longer count the set as newly completed.
  NotificationSystem::Instance().SetTaskSetCompleted(false);
  if (UIScreenController* ui = UIScreenController::Instance())
    NotificationSystem::Instance().SetNotificationIconsForThisPage(ui->GetTopScreenName());
}

void TaskPopup::Hide() { UIBaseScreen::Hide(); }

bool TaskPopup::skipShown(int index) const { return index >= 0 && index < 3 && skipOn_[static_cast<size_t>(index)]; }

void TaskPopup::RefreshContents() {
  TasksManager& tasks = TasksManager::Instance();
  std::array<TaskInfo, 3> current = tasks.GetTaskInfo();
  const int set = tasks.currentTaskSet();
  const std::string day = Today();
  // With hasCached_ false the missions are drawn again whatever the other cached fields hold.
  bool same = hasCached_ && set == cachedTaskSet_ && day == cachedDay_;
  for (size_t i = 0; same && i < 3; ++i)
    same = current[i].progress == cachedTaskInfo_[i].progress && current[i].complete == cachedTaskInfo_[i].complete;
  if (same) return;

  ++redraws_;
  hasCached_ = true;
  int done = 0;
  for (int i = 0; i < 3; ++i) {
    const TaskInfo& info = current[static_cast<size_t>(i)];
    if (info.complete) ++done;
    std::string n = std::to_string(i + 1);
    if (auto* box = Get<engine::ui::Toggle>(Node(("CheckBox" + n).c_str()))) box->SetValue(info.complete);
    LabelAndNumberUpdate(i, info);
  }
  cachedTaskInfo_ = current;
  cachedTaskSet_ = set;
  cachedDay_ = day;

  // Two missions done of three give 0.667; the slider and the text format both receive this
  // fraction, not a percentage.
  const float fraction = static_cast<float>(done) / 3.0f;
  if (auto* slider = Get<engine::ui::Slider>(Node("progressSlider"))) slider->SetValue(fraction);
  if (auto* l = LabelNode("progressLabel"))
    l->SetText(engine::ui::StringFormat(Text(K::TASK_POPUP_PROGRESS_DONE), {static_cast<double>(fraction)}));
  PlayerInfo& profile = PlayerInfo::Instance();
  if (auto* l = LabelNode("SetLabel")) l->SetText(Text(K::TASK_POPUP_TASK_SET_NUMBER) + " " + std::to_string(profile.taskCompletedSum()));

  // One skip a day, offered for mission 1 or 2 at random; never for a done one.
  const bool usedToday = engine().prefs().GetString(kSkipDay) == day;
  if (offerDay_ != day) {
    skipOn_ = {};  // each day draws its own offer
    offerDay_ = day;
  }
  // A new draw is made only while no offer stands and today's skip is unspent, so later redraws
  // keep the mission already offered.
  if (!usedToday && !skipOn_[0] && !skipOn_[1] && !skipOn_[2]) {
    int draw = skipDraw ? skipDraw() : engine().random().Range(1, 100);
    // A draw of 49 offers index 0 and a draw of 50 offers index 1; index 2 is never chosen.
    skipOn_[draw < 50 ? 0 : 1] = true;
  }
  for (int i = 0; i < 3; ++i) {
    bool& on = skipOn_[static_cast<size_t>(i)];
    // An offer also ends here: once the skip is used or the mission is complete, the button goes
    // dark and skipShown turns false, which makes OnClickSkip refuse it.
    on = on && !usedToday && !current[static_cast<size_t>(i)].complete;
    SetNodeActive(Node(("skip" + std::to_string(i + 1)).c_str()), on);
  }

  const bool atMax = profile.rawMultiplier() >= 30;
  if (auto* l = LabelNode("RewardExplanationLine1")) l->SetText(Text(atMax ? K::TASK_POPUP_SUPER : K::TASK_POPUP_SCORE));
  if (auto* l = LabelNode("RewardExplanationLine2")) l->SetText(Text(atMax ? K::TASK_POPUP_MYSTERY_BOX : K::TASK_POPUP_MULTIPLIER));
  // Below the limit the label names the next multiplier: a raw value of 29 shows "x30", and at 30
  // the sprite takes the label's place.
  if (auto* l = LabelNode("GoalLabel")) l->SetText(atMax ? "" : "x" + std::to_string(profile.rawMultiplier() + 1));
  if (auto* l = LabelNode("goalLabelLine2")) l->SetText(atMax ? "" : Text(K::TASK_POPUP_SCORE));
  SetNodeActive(Node("goalSprite"), atMax);
}

void TaskPopup::LabelAndNumberUpdate(int index, const TaskInfo& info) {
  std::string n = std::to_string(index + 1);
  auto* label = LabelNode(("Label" + n).c_str());
  auto* number = LabelNode(("Number" + n).c_str());
  const bool plural = info.task.aim != 1;
  const TaskTemplate& t = info.template_;
  const long long aim = info.task.aim;
  if (info.complete) {
    if (label) label->SetText(engine::ui::StringFormat(Text(plural ? t.ultraShortDescription : t.ultraShortDescriptionSingle), {aim}));
    if (number) number->SetText("");
  } else {
    // The open text gets two numbers, the aim and what is left: an aim of 10 with progress 4
    // passes 10 and 6. TimeDeath missions pass the run's duration instead, and 0 when the popup is
    // not over the pause screen.
    long long second = aim - info.progress;
    if (info.task.type == TaskType::TimeDeath) {
      second = 0;
      UIScreenController* ui = UIScreenController::Instance();
      if (ui && ui->GetTopScreenName() == "PauseUI") {
        if (Game* game = Game::Instance()) second = static_cast<long long>(game->GetDuration());
        hasCached_ = false;  // the clock moves on: the next opening redraws
      }
    }
    if (label) label->SetText(engine::ui::StringFormat(Text(plural ? t.description : t.descriptionSingle), {aim, second}));
    if (number) number->SetText(n);
  }
  if (label) label->alpha = info.complete ? 0.5f : 1.0f;
}

void TaskPopup::OnClickSkip(int index) {
  if (!skipShown(index)) return;
  // Paid only on the advertisement's own report; a closed one grants nothing.
  RequestVideoReward(
      {Ads_Manager::AdKind::Interstitial, Ads_Manager::AdKind::RewardedVideo},
      [this, index] {
        // The day is read when the report arrives, not at the click, so an advertisement that ends
        // after midnight uses the new day's skip.
        const std::string day = Today();
        if (engine().prefs().GetString(kSkipDay) == day) return;  // one skip a day
        TasksManager::Instance().SkipTask(index);
        // Stored before the redraw, so RefreshContents already finds today's skip used and turns
        // the buttons off.
        engine().prefs().SetString(kSkipDay, day);
        RefreshContents();
      },
      {}, {TouchNode("skip1"), TouchNode("skip2"), TouchNode("skip3"), TouchNode("CloseButton")});
}
