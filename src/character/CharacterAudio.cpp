/*
 * Turns the runner's events and the state of the run into sound. Start builds one looping source
 * per Loop and tries to subscribe to the runner; Update tries again each frame until a runner is
 * found. Moves are played from event handlers through PlayVoiced, which scales their pitch by the
 * current voice. Power-ups, gems and hums have no handlers here: Update compares the present state
 * with what was kept from the frame before.
 */
#include "character/CharacterAudio.h"

#include "character/Character.h"
#include "common/SingleInstance.h"
#include "common/SoundClips.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "pickups/CharacterAttachmentCollection.h"
#include "pickups/Flypack.h"
#include "pickups/Shield.h"
#include "pickups/Tramcar.h"
#include "profile/PlayerInfo.h"
#include "run/Game.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

namespace clips = common::clips;

struct LoopSetting {
  std::string_view clip;
  float volume;
};
// By Loop. Each start picks a pitch between 0.8 and 1.1, so two runs' hums
// never sound quite alike.
constexpr std::array<LoopSetting, CharacterAudio::kLoops> kLoopSettings{
    LoopSetting{clips::shieldLoop, 0.3f}, LoopSetting{clips::magnetLoop, 0.4f}, LoopSetting{clips::flypackLoop, 0.4f},
    LoopSetting{clips::tramcarLoop, 0.4f}};

}  // namespace

// A factor on top of the caller's own variation: a jump drawn at 1.04 plays at about 1.165 with
// the female voice.
float CharacterAudio::VoicePitch(CharacterSex sex) {
  // A lighter voice moves a little higher, enough to be told apart by ear.
  switch (sex) {
    case CharacterSex::male: return 1.0f;
    case CharacterSex::female: return 1.12f;
  }
  return 1.0f;
}

// A character the catalogue does not hold gives a null model and falls back to the male voice.
CharacterAudio::CharacterSex CharacterAudio::SexOf(Characters::CharacterType character) {
  const Characters::Model* model = Characters::Instance().Find(character);
  return model && model->sex == static_cast<int>(CharacterSex::female) ? CharacterSex::female : CharacterSex::male;
}

void CharacterAudio::FollowProfile() {
  FollowCharacter(static_cast<Characters::CharacterType>(PlayerInfo::Instance().currentCharacter()));
}

CharacterAudio* CharacterAudio::Instance() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? e->FindCached<CharacterAudio>() : nullptr;
}

// The slot in loops_ must match the Loop value, since FollowLoops casts the index back. Nothing
// plays yet; FollowLoops starts a source when it is wanted.
void CharacterAudio::Start() {
  for (int i = 0; i < kLoops; ++i) {
    const LoopSetting& s = kLoopSettings[static_cast<size_t>(i)];
    engine::GameObject* go = gameObject()->scene().CreateObject(std::string(s.clip), transform());
    auto* source = go->AddComponent<engine::AudioSource>();
    source->clip = std::string(s.clip);
    source->loop = true;
    source->volume = s.volume;
    loops_[static_cast<size_t>(i)] = source;
  }
  Listen();
}

// Safe to call every frame: listening_ is set once a runner is found, so the handlers are added a
// single time. Without that guard one jump would sound once per added handler.
void CharacterAudio::Listen() {
  if (listening_) return;
  if (!character_) character_ = GetComponent<Character>();
  if (!character_) character_ = engine().FindCached<Character>();
  if (!game_) game_ = Game::Instance();
  if (!character_) return;
  listening_ = true;
  // The start event covers only later runs, so the present character's voice is taken at once.
  FollowProfile();
  // A run is played with the profile's character, even one only tried.
  listeners += Game::OnGameStarted().Add([this] { FollowProfile(); });
  listeners += character_->OnJump.Add([this] {
    if (InRun()) PlayVoiced(clips::jump, jumpVolume, VariedPitch(0.96f, 1.04f));
  });
  listeners += character_->OnRoll.Add([this] {
    if (InRun()) PlayVoiced(clips::roll, rollVolume, VariedPitch(0.95f, 1.05f));
  });
  // A touch higher to the right: the two directions are told apart by ear.
  listeners += character_->OnChangeTrack.Add([this](Character::OnChangeTrackDirection d) {
    if (InRun())
      PlayVoiced(clips::laneChange, laneChangeVolume, d == Character::OnChangeTrackDirection::Right ? 1.06f : 0.94f);
  });
  listeners += character_->OnTurn.Add([this](bool left) {
    if (InRun()) PlayVoiced(clips::turn, turnVolume, left ? 0.95f : 1.05f);
  });
  // Only leaving the ground is timed here; the landing handler reads the time and clears it.
  listeners += character_->IsGrounded.OnChange.Add([this](bool grounded) {
    if (!grounded) leftGroundAt_ = Now();
  });
  listeners += character_->OnLanding.Add([this](engine::Transform*) {
    float air = leftGroundAt_ < 0.0f ? 0.0f : Now() - leftGroundAt_;
    // Cleared before the early return, so a landing that makes no sound leaves no old time for the
    // next one.
    leftGroundAt_ = -1.0f;
    if (!InRun() || air < minAirTimeForLanding) return;
    // The longer the fall, the harder the feet come down.
    PlayVoiced(clips::landing, landingVolume * std::min(1.0f, 0.5f + air), VariedPitch(0.95f, 1.05f));
  });
  GameStats& stats = GameStats::Instance();
  // Gems already counted are the baseline, not a fresh pickup.
  lastGems_ = stats.gems();
}

// A paused run still counts as a run; FollowLoops looks at the pause itself.
bool CharacterAudio::InRun() const { return game_ && game_->IsInGame && !game_->isDead; }

float CharacterAudio::Now() const { return engine().time().time(); }

float CharacterAudio::VariedPitch(float from, float to) {
  return std::uniform_real_distribution<float>(from, to)(variation_);
}

void CharacterAudio::PlayOneShot(std::string_view clip, float volume, float pitch) {
  engine().audio().QueueOneShot(std::string(clip), volume, pitch);
}

void CharacterAudio::Update() {
  // Comes first because it looks up game_, which the two steps after it depend on.
  Listen();
  FollowPowerups();
  FollowLoops();
}

// Finds changes by comparing entry pointers with last frame's. Several pickups in one frame share
// one sound, and a pickup silences a power-down of the same frame.
void CharacterAudio::FollowPowerups() {
  GameStats& stats = GameStats::Instance();
  const std::vector<GameStats::Powerup>& now = stats.GetActivePowerups();
  const bool inRun = InRun();
  if (inRun) {
    // A new entry is a pickup (a second pickup of a kind replaces its entry).
    bool picked = std::any_of(now.begin(), now.end(), [this](const GameStats::Powerup& p) {
      return std::find(lastPowerups_.begin(), lastPowerups_.end(), p) == lastPowerups_.end();
    });
    // One that is gone with its time used up wore off; one cut short (the
    // shield spent on a hit, a replaced entry) was not a power-down.
    bool woreOff = std::any_of(lastPowerups_.begin(), lastPowerups_.end(), [&now](const GameStats::Powerup& p) {
      return p->timeLeft <= 0.0f && p->type != PropType::headstart2000 &&
             std::find(now.begin(), now.end(), p) == now.end();
    });
    // The score booster is read from a flag, so its pickup is the frame the flag turns on.
    if (stats.scoreBoosterActivated() && !lastScoreBooster_) picked = true;
    if (picked) PlayOneShot(clips::powerUp, powerUpVolume);
    if (woreOff && !picked) PlayOneShot(clips::powerDown, powerDownVolume);
    int gems = stats.gems();
    if (gems > lastGems_) PlayOneShot(clips::coinPickup, coinVolume, 2.0f);  // a gem: the coin an octave up
  }
  // The snapshot is also taken outside a run, so what changed there does not sound when the next
  // run begins.
  lastGems_ = stats.gems();
  lastScoreBooster_ = stats.scoreBoosterActivated();
  lastPowerups_ = now;
}

// The magnet is looked up among the active power-ups; the other loops ask their own object, once
// each pointer on the way is known to be set.
bool CharacterAudio::WantsLoop(Loop loop) const {
  if (!game_) return false;
  switch (loop) {
    case Loop::Shield: return game_->attachment && game_->attachment->shield && game_->attachment->shield->isActive;
    case Loop::Magnet: {
      const auto& active = GameStats::Instance().GetActivePowerups();
      return std::any_of(active.begin(), active.end(),
                         [](const GameStats::Powerup& p) { return p->type == PropType::coinmagnet; });
    }
    case Loop::Flypack: return game_->flypack && game_->flypack->isActive;
    case Loop::Tramcar: return game_->attachment && game_->attachment->tramcar && game_->attachment->tramcar->isActive;
  }
  return false;
}

void CharacterAudio::FollowLoops() {
  const bool inRun = InRun();
  const bool paused = game_ && game_->isPaused();
  for (int i = 0; i < kLoops; ++i) {
    engine::AudioSource* source = loops_[static_cast<size_t>(i)];
    if (!source) continue;
    bool wanted = inRun && WantsLoop(static_cast<Loop>(i));
    // A paused source counts as on. Otherwise a hum held by a pause would be started again with a
    // new pitch.
    bool on = source->isPlaying() || source->isPaused();
    if (wanted && !on) {
      // Drawn only at a start, so a hum keeps its pitch until it stops.
      source->pitch = VariedPitch(0.8f, 1.1f);
      source->Play();
    } else if (!wanted && on) {
      source->Stop();
    }
    // A paused game holds its hums where they are.
    if (wanted && paused && source->isPlaying()) source->Pause();
    if (wanted && !paused && source->isPaused()) source->UnPause();
  }
}
