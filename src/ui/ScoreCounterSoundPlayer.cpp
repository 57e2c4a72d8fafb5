/*
 * Plays the count's tick as a coroutine that reads the shared progress before each sound, and
 * closes on pitch 2.
 */
#include "ui/ScoreCounterSoundPlayer.h"

#include "engine/Audio.h"
#include "engine/GameObject.h"

#include <cmath>

void ScoreCounterSoundPlayer::Start() { Source(); }

void ScoreCounterSoundPlayer::Source() {
  if (scoreSource) return;
  scoreSource = gameObject()->AddComponent<engine::AudioSource>();
  scoreSource->clip = scoreSound;
  scoreSource->volume = volume;
  scoreSource->playOnAwake = false;
}

void ScoreCounterSoundPlayer::PlayCoinSound(float progress) {
  count = progress;
  // While ticking, a further call only moves the progress the loop reads next.
  if (playScore) return;
  playScore = true;
  StartCoroutine(Tick());
}

engine::Routine ScoreCounterSoundPlayer::Tick() {
  Source();
  while (playScore) {
    // Progress 0 gives pitch 1, 0.5 about 1.41, 1 gives 2.
    scoreSource->pitch = std::pow(2.0f, count);
    scoreSource->Play();
    ++ticks_;
    co_await engine::WaitSeconds{stepDelay};
  }
  scoreSource->pitch = 2.0f;
  scoreSource->Play();
  ++ticks_;
}
