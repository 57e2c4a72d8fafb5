// The coins and gems boxes of the shop screens ("CoinsLabel", "GemsLabel").
#pragma once

namespace engine {
class Transform;
}
namespace engine::ui {
class Label;
}

struct Wallet {
  engine::ui::Label* coins = nullptr;
  engine::ui::Label* gems = nullptr;
  void Find(const engine::Transform& screen);
  // The profile's balances now.
  void Show() const;
};
