#include "pickups/Flypack.h"

#include "common/SingleInstance.h"
#include "pickups/InAirCoinsManager.h"
#include "run/Game.h"
#include "run/Running.h"

Flypack* Flypack::Instance() { return common::SingleInstance<Flypack>("Flypack"); }

void Flypack::Awake() {
  coinsManager = GetComponent<InAirCoinsManager>();
  if (!coinsManager) coinsManager = gameObject()->AddComponent<InAirCoinsManager>();
}

engine::Routine Flypack::Begin() {
  isActive = true;
  co_await engine::NextFrame{};
  isActive = false;
  if (Game* game = Game::Instance()) game->ChangeState(game->running);
}
