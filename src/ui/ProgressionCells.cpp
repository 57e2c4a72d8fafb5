/*
 * Draws one achievement record into a cell whose parts are found by node name. A part the cell
 * lacks is skipped, so differing layouts can share the code. The record's complete value decides
 * at the end which parts are visible.
 */
#include "ui/ProgressionCells.h"

#include "common/EnumNames.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/Format.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TouchArea.h"

#include <cmath>

namespace ui {
namespace {

template <typename T>
T* Find(engine::Transform* root, const char* name) {
  // A null root, a missing node and a missing component all give null, so callers test the result
  // before using it.
  engine::Transform* t = root ? root->FindDeep(name) : nullptr;
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

void Active(engine::Transform* root, const char* name, bool on) {
  if (engine::Transform* t = root ? root->FindDeep(name) : nullptr) t->gameObject()->SetActive(on);
}

}  // namespace

void DrawAchieveRecord(engine::Transform* cell, const Achieves& a) {
  if (!cell) return;
  if (auto* l = Find<engine::ui::Label>(cell, "achieveDescription")) l->SetText(a.achieveDes);
  if (auto* cup = Find<engine::ui::Sprite>(cell, "cup")) {
    // Bronze, silver and gold cups.
    switch (a.degree) {
      case 0: cup->color = {0.80f, 0.52f, 0.30f, 1.0f}; break;
      case 1: cup->color = {0.78f, 0.80f, 0.86f, 1.0f}; break;
      case 2: cup->color = {1.00f, 0.82f, 0.25f, 1.0f}; break;
      // An unknown degree is logged and the cup keeps the colour it had.
      default: engine::Log::Error(" degree type 0,1,2 "); break;
    }
  }
  // Stays null for an unknown reward type, and the icons then keep their present picture.
  const char* picture = nullptr;
  if (a.rewardType == "gold") picture = "coin";
  else if (a.rewardType == "diamond") picture = "gem";
  else engine::Log::Error("rewardType 'gold & diamond' ");
  for (const char* name : {"rewardIcon", "getrewardIcon"})
    if (auto* s = Find<engine::ui::Sprite>(cell, name); s && picture) s->spriteName = picture;
  for (const char* name : {"rewardNum", "getrewardNum"})
    if (auto* l = Find<engine::ui::Label>(cell, name)) l->SetText(engine::ui::GroupThousands(a.rewardNum));
  // An aim of zero gives an empty slider instead of a division by zero. 30 of 40 gives 0.75; 50 of
  // 40 is capped at 1, while the text still reads "50/40".
  const float fraction = a.aim > 0.0f ? std::min(1.0f, a.currentGoal / a.aim) : 0.0f;
  if (auto* s = Find<engine::ui::Slider>(cell, "progressSlider")) s->SetValue(fraction);
  if (auto* l = Find<engine::ui::Label>(cell, "progressText"))
    l->SetText(engine::ui::GroupThousands(static_cast<long long>(a.currentGoal)) + "/" +
               engine::ui::GroupThousands(static_cast<long long>(a.aim)));
  // Exactly one group shows for the values 0 to 2: progress and reward at 0, the collect part at
  // 1, the done mark at 2. With another value all five nodes are hidden.
  Active(cell, "progressSlider", a.complete == 0);
  Active(cell, "progressText", a.complete == 0);
  Active(cell, "reward", a.complete == 0);
  Active(cell, "getReward", a.complete == 1);
  Active(cell, "done", a.complete == 2);
}

}  // namespace ui
