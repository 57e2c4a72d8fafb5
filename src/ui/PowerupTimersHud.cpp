/*
 * Turns the active power-up entries into bar fills, anew on each update. Awake collects the rows,
 * and Update rebuilds shown_ from the entries and then copies it onto the rows. FullOf supplies
 * the divisor: it remembers in seen_ how much time an entry had left when it was first met.
 */
#include "ui/PowerupTimersHud.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Sprite.h"
#include "run/ActiveProp.h"
#include "run/GameStats.h"

#include <algorithm>

std::string PowerupTimersHud::IconFor(PropType type) {
  switch (type) {
    case PropType::doubleMultiplier: return "multiplier";
    case PropType::coinmagnet: return "magnet";
    case PropType::shield: return "shield";
    case PropType::helmet: return "helm";
    case PropType::sprint: return "sprint";
    case PropType::flypack: return "jetpack";
    case PropType::_notset:
    case PropType::headstart2000:
    case PropType::chest:
    case PropType::sprintStart:
    case PropType::supershoes:
    case PropType::letters:
    case PropType::scorebooster:
    case PropType::gem:
    case PropType::springJump:
    case PropType::ChargeEnergy: return {};
  }
  return {};
}

void PowerupTimersHud::Awake() {
  // The numbering must have no gaps, as the search ends at the first missing number: with "Timer0"
  // and "Timer2" only one row is found.
  for (int i = 0;; ++i) {
    engine::Transform* t = transform()->Find("Timer" + std::to_string(i));
    if (!t) break;
    Row r;
    r.go = t->gameObject();
    if (engine::Transform* icon = t->Find("Icon")) r.icon = icon->gameObject()->GetComponent<engine::ui::Sprite>();
    if (engine::Transform* bar = t->Find("Bar")) r.bar = bar->gameObject()->GetComponent<engine::ui::Sprite>();
    r.go->SetActive(false);
    rows_.push_back(r);
  }
}

float PowerupTimersHud::FullOf(const std::shared_ptr<ActiveProp>& entry) {
  // An entry is full when first seen; a replaced one is a new entry.
  for (Seen& s : seen_)
    if (s.entry.lock() == entry) return s.full;
  // The floor of 0.001 keeps Update from dividing by zero.
  seen_.push_back({entry, std::max(entry->timeLeft, 0.001f)});
  return seen_.back().full;
}

void PowerupTimersHud::Update() {
  // The references are weak, so seen_ keeps no entry alive; dropping the expired ones stops the
  // list from growing.
  std::erase_if(seen_, [](const Seen& s) { return s.entry.expired(); });
  shown_.clear();
  for (const GameStats::Powerup& p : GameStats::Instance().GetActivePowerups()) {
    // Asked before the skip below, so an entry's full time is recorded even if it gets no bar yet.
    float full = FullOf(p);
    // The helmet's entry outlives its use by the cool-down: no bar then.
    if (IconFor(p->type).empty() || p->timeLeft <= 0.0f) continue;
    // An entry first seen with 10 s and now at 4 s fills 0.4; one whose time was raised above its
    // first value stays at 1.
    shown_.push_back({p->type, std::clamp(p->timeLeft / full, 0.0f, 1.0f)});
  }
  for (size_t i = 0; i < rows_.size(); ++i) {
    Row& r = rows_[i];
    // Entries beyond the last row are not drawn, though shown() still lists them.
    bool on = i < shown_.size();
    if (r.go->activeSelf() != on) r.go->SetActive(on);
    if (!on) continue;
    if (r.icon) r.icon->spriteName = IconFor(shown_[i].type);
    if (r.bar) r.bar->fillAmount = shown_[i].fill;
  }
}
