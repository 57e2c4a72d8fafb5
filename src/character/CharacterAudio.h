// The runner's sounds: its moves (jump, roll, lane change, turn, landing),
// the gems (coins ring through the pickup feedback), the power-ups it takes
// and the hum of those that last (shield, magnet, jetpack, car). It only listens: to the runner's events, to the run
// statistics and to the power-up states, and plays through the engine's
// audio state, so a headless run hears exactly what a speaker would.
//
// The runner's voice follows the character played: the catalogue's sex picks
// the voice set, how high its moves sound and (through the runner's
// IsFemale) which of the game's two crashes it cries out with.
#pragma once

#include "engine/Component.h"
#include "progression/Characters.h"
#include "run/GameStats.h"

#include <array>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

namespace engine {
class AudioSource;
}

class Character;
class Game;

class CharacterAudio : public engine::Component {
 public:
  // The lasting power-ups with a hum of their own.
  enum class Loop { Shield = 0, Magnet = 1, Flypack = 2, Tramcar = 3 };
  static constexpr int kLoops = 4;

  // The catalogue's "sex" values; any other value speaks with the first set.
  enum class CharacterSex { male = 0, female = 1 };
  // Scales the pitch of the moves' sounds.
  static float VoicePitch(CharacterSex sex);
  static CharacterSex SexOf(Characters::CharacterType character);

  CharacterAudio() { SetTicks(true, false); }
  static CharacterAudio* Instance();

  // The voice set in use; selecting a character sets it, and every run
  // takes it from the character the run is played with (a one-run try too).
  CharacterSex characterSex = CharacterSex::male;
  void FollowCharacter(Characters::CharacterType character) { characterSex = SexOf(character); }
  bool IsFemale() const { return characterSex == CharacterSex::female; }

  // Volumes (scene data).
  float jumpVolume = 0.7f;
  float rollVolume = 0.7f;
  float laneChangeVolume = 0.5f;
  float turnVolume = 0.7f;
  float landingVolume = 0.6f;
  float coinVolume = 0.55f;  // a gem's blip
  float powerUpVolume = 0.8f;
  float powerDownVolume = 0.7f;
  // Shorter hops (a step down off a ramp's end) land without a thud.
  float minAirTimeForLanding = 0.25f;

  void Start() override;
  void Update() override;

  engine::AudioSource* LoopSource(Loop loop) const { return loops_[static_cast<size_t>(loop)]; }

 private:
  void Listen();
  void PlayOneShot(std::string_view clip, float volume, float pitch = 1.0f);
  void PlayVoiced(std::string_view clip, float volume, float pitch) { PlayOneShot(clip, volume, pitch * VoicePitch(characterSex)); }
  void FollowProfile();
  bool InRun() const;
  void FollowPowerups();
  void FollowLoops();
  bool WantsLoop(Loop loop) const;
  float Now() const;
  float VariedPitch(float from, float to);

  Character* character_ = nullptr;
  Game* game_ = nullptr;
  bool listening_ = false;
  std::array<engine::AudioSource*, kLoops> loops_{};
  int lastGems_ = 0;
  // Air time, for the landing.
  float leftGroundAt_ = -1.0f;
  // Power-ups seen last frame, held so a new pickup is a new pointer.
  std::vector<GameStats::Powerup> lastPowerups_;
  bool lastScoreBooster_ = false;
  // Pitch variation comes from its own generator: sound must never move the
  // game's random numbers, which make the track.
  std::minstd_rand variation_{20240611u};
};
