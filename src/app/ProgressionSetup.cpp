#include "app/ProgressionSetup.h"

#include "character/Character.h"
#include "engine/Engine.h"
#include "profile/PlayerInfo.h"
#include "progression/AchievesManager.h"
#include "progression/RewardManager.h"
#include "progression/TasksManager.h"
#include "ui/NotificationSystem.h"
#include "ui/UIScreenController.h"
#include "ui/UISliderInController.h"

namespace app {

void SetUpProgression() {
  TasksManager& tasks = TasksManager::Instance();
  tasks.hooks.topScreenName = [] {
    UIScreenController* ui = UIScreenController::Instance();
    return ui ? ui->GetTopScreenName() : std::string();
  };
  tasks.hooks.secondsInOneLane = [] {
    Character* c = Character::Instance();
    if (!c) return 0;
    return static_cast<int>(engine::Engine::Current().time().time() - c->sameLaneTimeStamp);
  };
  tasks.hooks.queueChest = [] {
    if (UIScreenController* ui = UIScreenController::Instance()) ui->QueueChest();
  };
  // The banners. The set banner does not report ReachTaskSet: the set
  // advance already does, and a second report would count the set twice.
  tasks.onTaskComplete.AddForever([](const std::string& text) {
    if (UISliderInController* s = UISliderInController::Instance())
      s->QueueSlideIn({UISliderInController::SlideInType::Task, text, 0});
  });
  tasks.onTaskSetComplete.AddForever([] {
    NotificationSystem::Instance().SetTaskSetCompleted(true);
    if (UISliderInController* s = UISliderInController::Instance())
      s->QueueSlideIn({UISliderInController::SlideInType::TaskSet, std::string(), PlayerInfo::Instance().rawMultiplier()});
  });
  RewardManager::Instance();
  AchievesManager& achieves = AchievesManager::Instance();
  achieves.onAchieveCompleted.AddForever([](const std::string& text) {
    if (UISliderInController* s = UISliderInController::Instance())
      s->QueueSlideIn({UISliderInController::SlideInType::AchieveTip, text, 0});
  });
  if (UIScreenController* ui = UIScreenController::Instance())
    ui->OnChangedScreen.AddForever([](const std::string& page) {
      // The table reaches its file when the menu or the game-over screen
      // shows; a new week's tasks are drawn by the menu, so the runs of the
      // week count towards them before the player first opens them.
      if (page == "FrontUI" || page == "GameoverUI") AchievesManager::Instance().SaveFile();
      if (page == "FrontUI") AchievesManager::Instance().EnsureWeeklySet();
      // The pause screen checks how long the runner has kept its lane, then
      // starts the count again: the next lane change must not count the
      // seconds before the pause twice.
      if (page == "PauseUI" && TasksManager::Instance().inRun()) {
        TasksManager& t = TasksManager::Instance();
        t.PlayerDidThis(TaskTarget::StayInOneLane, t.hooks.secondsInOneLane ? t.hooks.secondsInOneLane() : 0);
        t.RemoveProgressForThis(TaskTarget::StayInOneLane);
      }
    });

  ProfileHooks& hooks = PlayerInfo::Instance().links.hooks;
  hooks.removeProgressForDailyQuestInRow = [] { TasksManager::Instance().RemoveProgressForThis(TaskTarget::DailyQuestInRow); };
  hooks.reportDailyWordCompleted = [] {
    TasksManager::Instance().PlayerDidThis(TaskTarget::DailyQuests, 1);
    TasksManager::Instance().PlayerDidThis(TaskTarget::DailyQuestInRow, 1);
  };
  hooks.addBoxToUnlock = [](CelebrationRewardOrigin origin) { RewardManager::AddRewardToUnlock(origin); };

  // A landing low on the track touches the ground: coins in the air start again.
  if (Character* c = Character::Instance())
    c->OnLanding.AddForever([](engine::Transform* t) {
      TasksManager::Instance().OnChangeIsCharacterOnGround(t ? t->localPosition().y : 0.0f);
    });
}

}  // namespace app
