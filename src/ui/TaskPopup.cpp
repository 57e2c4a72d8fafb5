#include "ui/TaskPopup.h"

#include "common/Strings.h"
#include "engine/Engine.h"
#include "engine/ui/Format.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "profile/PlayerInfo.h"
#include "progression/TasksManager.h"

#include <algorithm>
#include <string>

const std::array<TaskPopup::Entry, 3>& TaskPopup::Entries() {
  static const std::array<Entry, 3> e{{{common::LanguageKey::MissionCollectCoins, TaskTarget::EarnCoin, 500},
                                       {common::LanguageKey::MissionJump, TaskTarget::Jump, 30},
                                       {common::LanguageKey::MissionRoll, TaskTarget::Roll, 20}}};
  return e;
}

void TaskPopup::Show() {
  UIBaseScreen::Show();
  const common::Strings& strings = engine().Service<common::Strings>();
  if (auto* m = LabelNode("MultiplierLabel")) m->SetText("x" + std::to_string(PlayerInfo::Instance().rawMultiplier()));
  for (size_t i = 0; i < Entries().size(); ++i) {
    const Entry& entry = Entries()[i];
    std::string row = "Mission" + std::to_string(i + 1);
    engine::Transform* node = Node(row.c_str());
    if (!node) continue;
    int done = std::min(entry.goal, TasksManager::Instance().Progress(entry.target));
    auto label = [&](const char* name) {
      engine::Transform* t = node->FindDeep(name);
      return t ? t->gameObject()->GetComponent<engine::ui::Label>() : nullptr;
    };
    if (auto* l = label("Text")) l->SetText(engine::ui::StringFormat(strings.Get(entry.text), {static_cast<long long>(entry.goal)}));
    if (auto* l = label("Progress")) l->SetText(std::to_string(done) + "/" + std::to_string(entry.goal));
    if (engine::Transform* bar = node->FindDeep("Bar"))
      if (auto* s = bar->gameObject()->GetComponent<engine::ui::Sprite>())
        s->fillAmount = static_cast<float>(done) / static_cast<float>(entry.goal);
  }
}
