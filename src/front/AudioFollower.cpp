#include "front/AudioFollower.h"

#include "common/SoundClips.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "front/AudioMixer.h"

#include <algorithm>

namespace front {
namespace {

// A source found already under way (its object came back, or the sound
// card opened mid-run) is picked up where the game says it is; one that
// started within this much was started this frame and plays from the top.
constexpr float kJustStarted = 0.1f;

using Kind = AudioCommand::Kind;

}  // namespace

AudioFollower::AudioFollower(AudioMixer& mixer) : mixer_(mixer) {
  int index = 0;
  for (const common::SoundClip& c : common::SoundClips()) clipIndex_.emplace(std::string(c.name), index++);
  ready_.assign(static_cast<size_t>(index), false);
}

void AudioFollower::MarkReady(int clip) {
  if (clip >= 0 && static_cast<size_t>(clip) < ready_.size()) ready_[static_cast<size_t>(clip)] = true;
}

void AudioFollower::MarkAllReady() { ready_.assign(ready_.size(), true); }

int AudioFollower::ClipIndex(const std::string& name) {
  auto it = clipIndex_.find(name);
  if (it != clipIndex_.end()) return it->second;
  // Said once per name: a typo in a clip name should be found, not flood the log.
  if (unknownReported_.insert(name).second) engine::Log::Warning("No sound clip named " + name);
  return -1;
}

void AudioFollower::Follow(engine::Engine& engine) {
  engine::AudioSystem& audio = engine.audio();
  auto nextVoice = [this] {
    uint32_t v = nextVoice_++;
    if (nextVoice_ == 0) nextVoice_ = 1;
    return v;
  };

  float master = std::clamp(audio.listenerVolume, 0.0f, 1.0f);
  if (master != master_ && mixer_.Send({.kind = Kind::Master, .volume = master})) master_ = master;

  for (const engine::AudioSystem::OneShot& shot : audio.TakeOneShots()) {
    int clip = ClipIndex(shot.clip);
    if (clip < 0 || !ready_[static_cast<size_t>(clip)]) continue;
    // A full ring drops the one-shot: late, it would be wrong anyway.
    mixer_.Send({.kind = Kind::Play, .voice = nextVoice(), .clip = clip, .volume = shot.volume, .pitch = shot.pitch});
  }

  for (Followed& f : followed_) f.seen = false;
  for (engine::AudioSource* s : audio.Sources()) {
    auto it = std::find_if(followed_.begin(), followed_.end(), [s](const Followed& f) { return f.id == s->audioId(); });
    if (it == followed_.end()) {
      followed_.push_back(Followed{.id = s->audioId()});
      it = followed_.end() - 1;
    }
    Followed& f = *it;
    f.seen = true;
    const bool wanted = (s->isPlaying() || s->isPaused()) && !s->clip.empty();
    const int clip = wanted ? ClipIndex(s->clip) : -1;
    const float volume = s->mute ? 0.0f : std::max(0.0f, s->volume);
    const bool paused = s->isPaused();

    if (f.voice != 0 && (!wanted || clip != f.clip || s->playCount() != f.playCount)) {
      if (!mixer_.Send({.kind = Kind::Stop, .voice = f.voice})) continue;
      f.voice = 0;
    }
    if (wanted && clip >= 0 && ready_[static_cast<size_t>(clip)] && f.voice == 0) {
      uint32_t voice = nextVoice();
      float offset = s->time() < kJustStarted ? 0.0f : s->time();
      if (mixer_.Send({.kind = Kind::Play, .voice = voice, .clip = clip, .volume = volume, .pitch = s->pitch,
                       .loop = s->loop, .paused = paused, .offset = offset})) {
        f.voice = voice;
        f.clip = clip;
        f.playCount = s->playCount();
        f.volume = volume;
        f.pitch = s->pitch;
        f.loop = s->loop;
        f.paused = paused;
      }
      continue;
    }
    if (f.voice != 0 && (volume != f.volume || s->pitch != f.pitch || s->loop != f.loop || paused != f.paused)) {
      if (mixer_.Send({.kind = Kind::Update, .voice = f.voice, .volume = volume, .pitch = s->pitch, .loop = s->loop,
                       .paused = paused})) {
        f.volume = volume;
        f.pitch = s->pitch;
        f.loop = s->loop;
        f.paused = paused;
      }
    }
  }
  // Disabled or destroyed since last frame: silence them. A stop that does
  // not fit in the ring is tried again next frame.
  std::erase_if(followed_, [this](const Followed& f) {
    if (f.seen) return false;
    return f.voice == 0 || mixer_.Send({.kind = Kind::Stop, .voice = f.voice});
  });
}

}  // namespace front
