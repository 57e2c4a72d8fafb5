/*
 * Asks the managers whether a reward of the button's kind waits and switches the node
 * "RewardBadge" to match. Enabling refreshes it at once; after that Update does so on unscaled
 * time, so a changed time scale does not alter the pace.
 */
#include "ui/ProgressionBadge.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "progression/AchievesManager.h"
#include "ui/NotificationSystem.h"

bool ProgressionBadge::RewardWaits(Kind kind) {
  switch (kind) {
    case Kind::achievements: return AchievesManager::Instance().AnyAchievementToCollect();
    case Kind::weekly: return AchievesManager::Instance().AnyWeeklyToCollect();
    case Kind::missions: return NotificationSystem::Instance().taskSetCompleted();
  }
  return false;
}

void ProgressionBadge::Update() {
  since_ += engine().time().unscaledDeltaTime();
  if (since_ < 0.5f) return;
  since_ = 0.0f;
  Refresh();
}

void ProgressionBadge::Refresh() {
  // A button without that node is left alone.
  if (engine::Transform* icon = transform()->FindDeep("RewardBadge")) icon->gameObject()->SetActive(RewardWaits(kind));
}
