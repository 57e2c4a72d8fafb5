// The HUD's power-up timers: one bar per running power-up timer entry, in
// the order they started, draining from full to empty. The rows are the
// children "Timer0", "Timer1", ... of the node it sits on, each with an
// "Icon" sprite and a "Bar" sprite filled horizontally.
#pragma once

#include "engine/Component.h"
#include "pickups/PropType.h"

#include <memory>
#include <string>
#include <vector>

struct ActiveProp;
namespace engine::ui {
class Sprite;
}

class PowerupTimersHud : public engine::Component {
 public:
  PowerupTimersHud() { SetTicks(true, false); }

  // The icon of a kind's bar; empty for kinds timed by their own state.
  static std::string IconFor(PropType type);

  void Awake() override;
  void Update() override;
  // What the bars show now: kind and fill, in row order.
  struct Shown {
    PropType type;
    float fill;
  };
  const std::vector<Shown>& shown() const { return shown_; }

 private:
  struct Row {
    engine::GameObject* go = nullptr;
    engine::ui::Sprite* icon = nullptr;
    engine::ui::Sprite* bar = nullptr;
  };
  struct Seen {
    std::weak_ptr<ActiveProp> entry;
    float full = 0.0f;
  };
  float FullOf(const std::shared_ptr<ActiveProp>& entry);
  std::vector<Row> rows_;
  std::vector<Seen> seen_;
  std::vector<Shown> shown_;
};
