// The music and the run's own sounds: a gentle loop in the menu, a start
// jingle and a driving loop for the run that falls silent at a death and
// rises again after a revive, ducked while the game is paused; and the
// screens' button clicks and popups. The music follows the run's state
// (Game.IsInTopMenu, Game.IsInGame, the death and the revive); fades run on
// real time, so they also finish while the game is paused.
#pragma once

#include "engine/Component.h"

namespace engine {
class AudioSource;
class Engine;
}  // namespace engine

class Game;

class SoundManager : public engine::Component {
 public:
  SoundManager() { SetTicks(true, false); }
  static SoundManager* Instance();

  // Levels (scene data).
  float menuMusicVolume = 0.5f;
  float runMusicVolume = 0.45f;
  float pausedMusicLevel = 0.35f;  // what is left of the music while paused
  float startJingleVolume = 0.8f;
  float clickVolume = 0.6f;
  float popupVolume = 0.55f;

  engine::AudioSource* menuMusic = nullptr;
  engine::AudioSource* runMusic = nullptr;

  void Start() override;
  void Update() override;

  // A screen's own sound takes the stage (false) or gives it back (true):
  // the music dips under it meanwhile.
  void BackgroundSoundChange(bool normal) { musicDipped_ = !normal; }
  bool musicDipped() const { return musicDipped_; }
  float dippedMusicLevel = 0.3f;

 private:
  // A level from 0 to 1 moved over real time, after a wait.
  struct Fade {
    float level = 0.0f;
    float from = 0.0f, to = 0.0f;
    float duration = 0.0f, delay = 0.0f, elapsed = 0.0f;
    bool stopAtEnd = false;  // silence reached: the source stops
    void To(float target, float seconds, float wait = 0.0f, bool stop = false);
    void Step(float dt);
    bool done() const { return elapsed >= delay + duration; }
  };

  void EnterMenu();
  void StartRun();
  void Died();
  void Revived();
  void Apply(engine::AudioSource* source, Fade& fade, float volume);

  Game* game_ = nullptr;
  Fade menuFade_, runFade_;
  float duck_ = 1.0f;
  bool wasDead_ = false;
  bool musicDipped_ = false;
  float dip_ = 1.0f;
};

// Registers the clip lengths and adds the sound to the play scene: the music
// and screen sounds on their own object, the runner's sounds on the runner,
// and the death sounds on Game when the scene left them empty.
void BuildSoundScene(engine::Engine& engine);
