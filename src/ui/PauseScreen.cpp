/*
 * Makes sure the run is paused when the screen opens and writes a snapshot of its score, coins,
 * time and distance. Init looks the labels up once, Show fills them, and Update only runs down the
 * settle clock.
 */
#include "ui/PauseScreen.h"

#include "engine/Engine.h"
#include "engine/ui/Format.h"
#include "engine/ui/Label.h"
#include "run/Game.h"
#include "run/GameStats.h"

#include <cmath>

std::string PauseScreen::RunTime(float seconds) {
  // Fractions are dropped and negative time counts as zero: 125.9 gives 125, so 125 / 60 = 2 and
  // 125 % 60 = 5 make "2:05".
  long long whole = seconds > 0.0f ? static_cast<long long>(std::floor(seconds)) : 0;
  return engine::ui::StringFormat("{0}:{1:D2}", {whole / 60, whole % 60});
}

void PauseScreen::Init() {
  UIBaseScreen::Init();
  scoreLabel_ = LabelNode("ScoreLabel");
  coinsLabel_ = LabelNode("CoinsLabel");
  timeLabel_ = LabelNode("TimeLabel");
  distanceLabel_ = LabelNode("DistanceLabel");
}

void PauseScreen::Show() {
  UIBaseScreen::Show();
  settleLeft_ = settleSeconds;
  Game* game = Game::Instance();
  // A run that is already paused is left as it is.
  if (game && game->IsInGame && !game->isPaused()) game->TriggerPause(true, false);
  GameStats& stats = GameStats::Instance();
  if (scoreLabel_) scoreLabel_->SetText(engine::ui::GroupThousands(stats.score()));
  if (coinsLabel_) coinsLabel_->SetText(engine::ui::GroupThousands(stats.coins()));
  if (timeLabel_) timeLabel_->SetText(RunTime(game ? game->GetDuration() : 0.0f));
  if (distanceLabel_) distanceLabel_->SetText(engine::ui::GroupThousands(static_cast<long long>(stats.meters)) + " m");
}

void PauseScreen::Update() {
  // Unscaled time, because scaled time would not advance at a time scale of zero.
  if (settleLeft_ > 0.0f) settleLeft_ -= engine().time().unscaledDeltaTime();
}
