/*
 * Draws three weekly task slots from the profile and turns button presses into calls on
 * AchievesManager. Show calls EnsureWeeklySet before DrawSlots reads the tasks, and DrawSlots runs
 * again after a successful collect or a refresh so the cells match the new state. Update rewrites
 * the time left while the popup is active.
 */
#include "ui/WeeklyPopUp.h"

#include "common/Strings.h"
#include "engine/Engine.h"
#include "engine/ui/Format.h"
#include "engine/ui/Label.h"
#include "engine/ui/TouchArea.h"
#include "profile/PlayerInfo.h"
#include "progression/AchievesManager.h"
#include "progression/Calendar.h"
#include "ui/ProgressionCells.h"
#include "ui/VideoReward.h"

namespace {
std::string Text(common::LanguageKey key) { return engine::Engine::Current().Service<common::Strings>().Get(key); }
}  // namespace

void WeeklyPopUp::Init() {
  UIBaseScreen::Init();
  if (auto* l = LabelNode("Title")) l->SetText(Text(common::LanguageKey::WEEKLY_TITLE));
  for (int i = 0; i < 3; ++i) {
    // Node names count from 1 but tasks from 0: the button under "Slot1" collects task 0.
    std::string slot = "Slot" + std::to_string(i + 1);
    if (engine::Transform* s = Node(slot.c_str()))
      if (engine::Transform* b = s->FindDeep("getReward"))
        if (auto* button = b->gameObject()->GetComponent<engine::ui::TouchArea>())
          listeners += button->onClick.Add([this, i] { OnClickGetTaskReward(i); });
  }
  if (auto* b = TouchNode("RefreshButton")) listeners += b->onClick.Add([this] { OnClickRefresh(); });
}

void WeeklyPopUp::Show() {
  UIBaseScreen::Show();
  AchievesManager::Instance().EnsureWeeklySet();
  DrawSlots();
}

void WeeklyPopUp::DrawSlots() {
  const auto& tasks = PlayerInfo::Instance().CurrentWeeklyTaks();
  for (size_t i = 0; i < 3; ++i) {
    engine::Transform* slot = Node(("Slot" + std::to_string(i + 1)).c_str());
    if (!slot) continue;
    // A short week leaves a slot without a task: it says so and offers nothing.
    const bool has = i < tasks.size();
    if (engine::Transform* body = slot->FindDeep("Body")) body->gameObject()->SetActive(has);
    if (engine::Transform* empty = slot->FindDeep("Empty")) {
      empty->gameObject()->SetActive(!has);
      if (auto* l = empty->gameObject()->GetComponent<engine::ui::Label>()) l->SetText(Text(common::LanguageKey::WEEKLY_EMPTY_SLOT));
    }
    if (has) ui::DrawAchieveRecord(slot, tasks[i]);
  }
  SetNodeActive(Node("RefreshButton"), AchievesManager::Instance().WeeklyRefreshOffered());
}

void WeeklyPopUp::Update() {
  if (!isActive) return;
  int64_t left = calendar::SecondsLeftInWeek(PlayerInfo::Instance().nowUtc());
  // Whole days, then whole hours of the rest: 200000 seconds gives 2 days and, from the remaining
  // 27200, 7 hours.
  std::string text = engine::ui::StringFormat(Text(common::LanguageKey::WEEKLY_TIME_LEFT),
                                              {static_cast<long long>(left / 86400), static_cast<long long>(left % 86400 / 3600)});
  // The text changes only when the hour count does, so most frames stop here without touching the
  // label.
  if (text == timeText_) return;
  timeText_ = text;
  if (auto* l = LabelNode("TimeLabel")) l->SetText(text);
}

void WeeklyPopUp::OnClickGetTaskReward(int slot) {
  // A refused collect changes nothing on screen.
  if (AchievesManager::Instance().CollectWeekly(slot)) DrawSlots();
}

void WeeklyPopUp::OnClickRefresh() {
  if (AchievesManager::Instance().BeginRefresh())
    // Paid only on the advertisement's own report.
    RequestVideoReward(
        {Ads_Manager::AdKind::Interstitial, Ads_Manager::AdKind::RewardedVideo},
        [this] {
          AchievesManager::Instance().RefreshWeekly();
          DrawSlots();
        },
        {}, {TouchNode("RefreshButton")});
  // Runs even when BeginRefresh refuses, and does not wait for the advertisement; the reward
  // callback draws again once the tasks are replaced.
  DrawSlots();
}
