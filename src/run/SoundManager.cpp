/*
 * Plays the menu and run music loops and cross-fades them as the game changes state. State
 * listeners and a per-frame check for death and revival set the fade targets; Update then advances
 * both fades and writes each source's volume as the product of its base volume, fade level, pause
 * ducking and dip. Until Start has made both sources, Update does nothing.
 */
#include "run/SoundManager.h"

#include "character/Character.h"
#include "character/CharacterAudio.h"
#include "common/SoundClips.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/TouchArea.h"
#include "run/Game.h"
#include "ui/UIScreenController.h"

#include <algorithm>
#include <string>

namespace {

namespace clips = common::clips;

engine::AudioSource* MusicSource(engine::GameObject& parent, std::string_view clip) {
  engine::GameObject* go = parent.scene().CreateObject(std::string(clip), parent.transform());
  auto* source = go->AddComponent<engine::AudioSource>();
  source->clip = std::string(clip);
  source->loop = true;
  // Silent until Update writes the first volume.
  source->volume = 0.0f;
  return source;
}

}  // namespace

SoundManager* SoundManager::Instance() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? e->FindCached<SoundManager>() : nullptr;
}

// Starts from the present level, so reversing a half-finished fade makes no jump in volume.
// Negative times count as zero.
void SoundManager::Fade::To(float target, float seconds, float wait, bool stop) {
  from = level;
  to = target;
  duration = std::max(seconds, 0.0f);
  delay = std::max(wait, 0.0f);
  elapsed = 0.0f;
  stopAtEnd = stop;
}

void SoundManager::Fade::Step(float dt) {
  elapsed += dt;
  float t = elapsed - delay;
  if (t < 0.0f) return;
  // Going from 0 to 1 over 1 s after a 0.9 s delay, the level is still 0 at 0.9 s, 0.5 at 1.4 s
  // and 1 from 1.9 s. The zero duration is tested first, which avoids dividing by it.
  level = duration <= 0.0f || t >= duration ? to : from + (to - from) * (t / duration);
}

void SoundManager::Start() {
  menuMusic = MusicSource(*gameObject(), clips::musicMenu);
  runMusic = MusicSource(*gameObject(), clips::musicRun);
  game_ = Game::Instance();
  if (game_) {
    listeners += game_->IsInTopMenu.OnChange.Add([this](bool on) {
      if (on) EnterMenu();
    });
    listeners += game_->IsInGame.OnChange.Add([this](bool on) {
      if (on) StartRun();
    });
    // The state may have been set before this component started.
    if (game_->IsInTopMenu) EnterMenu();
    if (game_->IsInGame) StartRun();
  }
  listeners += engine::ui::TouchArea::onAnyClick().Add([this] {
    engine().audio().QueueOneShot(std::string(clips::uiClick), clickVolume, 1.0f);
  });
  if (UIScreenController* ui = engine().FindCached<UIScreenController>())
    listeners += ui->OnPopupShown.Add([this] {
      engine().audio().QueueOneShot(std::string(clips::popup), popupVolume, 1.0f);
    });
}

void SoundManager::EnterMenu() {
  runFade_.To(0.0f, 0.6f, 0.0f, true);
  // A menu loop still fading out keeps its place and level; only one that is not playing starts
  // again from silence.
  if (!menuMusic->isPlaying()) {
    menuMusic->Play();
    menuFade_.level = 0.0f;
  }
  menuFade_.To(1.0f, 1.5f);
}

void SoundManager::StartRun() {
  wasDead_ = false;
  engine().audio().QueueOneShot(std::string(clips::startJingle), startJingleVolume, 1.0f);
  menuFade_.To(0.0f, 0.4f, 0.0f, true);
  // The jingle leads; the run's loop rises from the top under its tail.
  runMusic->Play();
  // Set before To, which takes its starting point from level.
  runFade_.level = 0.0f;
  runFade_.To(1.0f, 1.0f, 0.9f);
}

void SoundManager::Died() { runFade_.To(0.0f, 1.2f); }

// Back after a pause of a second, over two: the revive's own sound has
// the stage first.
void SoundManager::Revived() { runFade_.To(1.0f, 2.0f, 1.0f); }

void SoundManager::Apply(engine::AudioSource* source, Fade& fade, float volume) {
  source->volume = volume * fade.level * duck_ * dip_;
  // Stops only once the fade has ended in silence, so a fade turned round midway plays on.
  if (fade.stopAtEnd && fade.done() && fade.level <= 0.0f && (source->isPlaying() || source->isPaused())) source->Stop();
}

void SoundManager::Update() {
  if (!menuMusic || !runMusic) return;
  // Unscaled, so fades and ducking keep moving when game time is slowed or stopped.
  const float dt = engine().time().unscaledDeltaTime();
  if (game_) {
    bool dead = game_->isDead && game_->IsInGame;
    if (dead && !wasDead_) Died();
    // Needs IsInGame, so leaving a run while dead does not bring the run music back.
    if (!dead && wasDead_ && game_->IsInGame) Revived();
    wasDead_ = dead;
  }
  // Ducking and its return take a quarter of a second.
  float duckTarget = game_ && game_->isPaused() ? pausedMusicLevel : 1.0f;
  float step = dt * 4.0f;
  duck_ = duck_ < duckTarget ? std::min(duckTarget, duck_ + step) : std::max(duckTarget, duck_ - step);
  const float dipTarget = musicDipped_ ? dippedMusicLevel : 1.0f;
  dip_ = dip_ < dipTarget ? std::min(dipTarget, dip_ + step) : std::max(dipTarget, dip_ - step);
  menuFade_.Step(dt);
  runFade_.Step(dt);
  Apply(menuMusic, menuFade_, menuMusicVolume);
  Apply(runMusic, runFade_, runMusicVolume);
}

void BuildSoundScene(engine::Engine& engine) {
  common::RegisterSoundClips(engine.audio());
  engine.scene().CreateObject("Sound")->AddComponent<SoundManager>();
  if (Character* character = engine.FindCached<Character>()) character->gameObject()->AddComponent<CharacterAudio>();
  // The default crash sounds go in only when both entries are empty; if either is already set, the
  // pair is left alone.
  if (Game* game = engine.FindCached<Game>())
    if (game->DieSound[0].empty() && game->DieSound[1].empty())
      game->DieSound = {std::string(clips::crashBright), std::string(clips::crash)};
}
