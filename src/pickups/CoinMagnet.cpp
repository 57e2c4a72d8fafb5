/*
 * Runs the magnet as a routine that makes one Attract pass per frame until the timer entry runs
 * out or a stop is requested. Attract hands the coins in reach to `pull`, moves those in flight
 * and adds the arrivals to the run's statistics. OnEnd then settles the coins still on their way.
 */
#include "pickups/CoinMagnet.h"

#include "character/Character.h"
#include "common/SingleInstance.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "run/Game.h"
#include "run/GameStats.h"

CoinMagnet* CoinMagnet::Instance() { return common::SingleInstance<CoinMagnet>("CoinMagnet"); }

engine::Routine CoinMagnet::CreateRoutine() {
  Began();
  isActive = true;
  Powerup = GameStats::Instance().RegisterPowerup(PropType::coinmagnet);
  EndReason reason = EndReason::Timer;
  while (!ShouldEnd(Powerup.get(), reason)) {
    Attract(engine().time().deltaTime());
    co_await engine::NextFrame{};
  }
  Finish(reason);
}

void CoinMagnet::Attract(float dt) {
  Character* character = Character::Instance();
  if (!character) return;
  Game* game = Game::Instance();
  // Without a Game the pull runs at the plain speed factor of 1.
  float normalized = game ? game->NormalizedGameSpeed() : 1.0f;
  reach.Query(engine(), *character, inReach_);
  for (engine::Collider* c : inReach_)
    if (auto* coin = c->gameObject()->GetComponent<MagnetCoin>()) pull.Start(coin, *character, normalized);
  int collected = pull.Step(dt, *character, character->CharacterPickupParticleSystem);
  if (collected > 0) {
    GameStats& stats = GameStats::Instance();
    stats.SetCoinsCoinMagnet(stats.coinsCoinMagnet() + collected);
  }
}

void CoinMagnet::OnEnd(EndReason reason) {
  // Coins already on their way arrive when the time is up; a new run or the
  // menu gives them back where they were.
  if (reason == EndReason::Reset) {
    pull.ReleaseAll();
  } else if (Character* character = Character::Instance()) {
    // The huge time step carries the remaining coins the whole way in one call, and they count as
    // magnet coins too.
    int collected = pull.Step(1e9f, *character, character->CharacterPickupParticleSystem);
    GameStats& stats = GameStats::Instance();
    if (collected > 0) stats.SetCoinsCoinMagnet(stats.coinsCoinMagnet() + collected);
  }
  isActive = false;
  stop = StopFlag::None;
  // Gives up this holder's share; the entry lives on while another shared_ptr holds it.
  Powerup.reset();
}
