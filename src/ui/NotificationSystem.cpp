#include "ui/NotificationSystem.h"

#include "common/SingleInstance.h"
#include "engine/Engine.h"
#include "profile/PlayerInfo.h"
#include "ui/UIBaseScreen.h"
#include "ui/UIScreenController.h"

NotificationSystem& NotificationSystem::Instance() { return common::Service<NotificationSystem>(); }

void NotificationSystem::OnNewHighScore(int score) { SetNewHighScore(score > PlayerInfo::Instance().weeklyHighestScore()); }

bool NotificationSystem::newHighScore() const { return engine::Engine::Current().prefs().GetInt("NewHighScore", 0) == 1; }

void NotificationSystem::SetNewHighScore(bool on) { engine::Engine::Current().prefs().SetInt("NewHighScore", on ? 1 : 0); }

bool NotificationSystem::taskSetCompleted() const {
  return engine::Engine::Current().prefs().GetInt("TaskSetCompleted", 0) == 1;
}

void NotificationSystem::SetTaskSetCompleted(bool on) {
  engine::Engine::Current().prefs().SetInt("TaskSetCompleted", on ? 1 : 0);
}

void NotificationSystem::SetNotificationIconsForThisPage(const std::string& page) {
  UIScreenController* ui = UIScreenController::Instance();
  UIBaseScreen* screen = ui ? ui->GetScreenFromCache(page) : nullptr;
  if (!screen) return;
  engine::Transform* icon = screen->transform()->FindDeep("NotificationIcon");
  if (!icon) return;
  bool show = false;
  if (page == "FrontUI") show = PurchasableCharacters() + PurchasableUpgrades() > 0;
  if (page == "GameoverUI") show = newHighScore();
  icon->gameObject()->SetActive(show);
}
