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

#include <cmath>

namespace app {
namespace {

// Hears the runner's landings for the missions that count coins in the air.
class MissionLandingListener : public engine::Component {
 public:
  MissionLandingListener() { SetTicks(false, false); }
  void Start() override {
    if (auto* c = gameObject()->GetComponent<Character>())
      listeners += c->OnLanding.Add([](engine::Transform* t) {
        TasksManager::Instance().OnChangeIsCharacterOnGround(t ? t->localPosition().y : 0.0f);
      });
  }
};

}  // namespace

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
      s->QueueSlideIn({UISliderInController::SlideInType::TaskSet, "", PlayerInfo::Instance().rawMultiplier()});
  });
  RewardManager::Instance();
  AchievesManager::Instance();

  ProfileHooks& hooks = PlayerInfo::Instance().links.hooks;
  hooks.removeProgressForDailyQuestInRow = [] { TasksManager::Instance().RemoveProgressForThis(TaskTarget::DailyQuestInRow); };
  hooks.reportDailyWordCompleted = [] {
    TasksManager::Instance().PlayerDidThis(TaskTarget::DailyQuests, 1);
    TasksManager::Instance().PlayerDidThis(TaskTarget::DailyQuestInRow, 1);
  };
  hooks.addBoxToUnlock = [](CelebrationRewardOrigin origin) { RewardManager::AddRewardToUnlock(origin); };

  if (Character* c = Character::Instance()) c->gameObject()->AddComponent<MissionLandingListener>();
}

}  // namespace app
