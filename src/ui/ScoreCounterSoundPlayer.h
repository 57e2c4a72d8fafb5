// The tick of the game-over count: rises from pitch 1 to 2 as the count
// runs, sixteen ticks a second, and a last high tick when it stops.
#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

#include <string>

namespace engine {
class AudioSource;
}

class ScoreCounterSoundPlayer : public engine::Component {
 public:
  ScoreCounterSoundPlayer() { SetTicks(false, false); }
  std::string scoreSound = "scoreTick";
  float volume = 0.3f;
  float stepDelay = 0.0625f;
  float count = 0.0f;
  bool playScore = false;
  engine::AudioSource* scoreSource = nullptr;

  void Start() override;
  void PlayCoinSound(float progress);
  void StopScoreSound() { playScore = false; }
  int ticks() const { return ticks_; }

 private:
  engine::Routine Tick();
  void Source();
  int ticks_ = 0;
};
