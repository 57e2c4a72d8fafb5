#include "pickups/Shield.h"

#include "common/SingleInstance.h"
#include "run/Game.h"
#include "run/GameStats.h"
#include "ui/IngameScreen.h"

Shield* Shield::Instance() { return common::SingleInstance<Shield>("Shield"); }

engine::Routine Shield::CreateRoutine() {
  Began();
  isActive = true;
  powerup = GameStats::Instance().RegisterPowerup(PropType::shield);
  EndReason reason = EndReason::Timer;
  while (!ShouldEnd(powerup.get(), reason)) co_await engine::NextFrame{};
  Finish(reason);
}

void Shield::Explored() {
  Revive = false;
  ++explored;
}

void Shield::OnEnd(EndReason reason) {
  if (reason == EndReason::Request1) {
    Explored();
    // The entry goes with the shield; left, the HUD would show a shield that is gone.
    if (powerup) powerup->timeLeft = 0.0f;
  }
  // A shield fired by the HUD skill and broken (or lost at death) ends that
  // skill with it, through the skill's own end: its timer, glow and flag. On
  // time the skill ends a second later by its own timer.
  Game* game = Game::Instance();
  IngameScreen* hud = IngameScreen::instance;
  if (reason != EndReason::Timer && reason != EndReason::Reset && hud && hud->inSkillTime && game &&
      game->CurrentSkillType == DoubleSkillType::Shield)
    hud->EndDoubleShield();
  isActive = false;
  Revive = false;
  stop = StopFlag::None;
  powerup.reset();
}
