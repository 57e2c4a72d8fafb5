// STAND-IN until the jetpack lands: the air-coin placer as the menu sees it.
// No coins are placed yet, so there is nothing to give back to the pool.
#pragma once

#include "engine/Component.h"

#include <vector>

class InAirCoinsManager : public engine::Component {
 public:
  InAirCoinsManager() { SetTicks(false, false); }

  std::vector<engine::GameObject*> coins;  // the placed coins

  void ReleaseCoins() { coins.clear(); }
};
