/*
 * Keeps the play state of audio sources and the requests a front end collects. An AudioSource is
 * enlisted while enabled, and its Update moves time_ on until the clip length from AudioSystem
 * makes it wrap or stop. One-shots skip that state: they are queued with volume and pitch fixed at
 * the request.
 */
#include "engine/Audio.h"

#include "engine/Engine.h"

namespace engine {

float AudioSystem::ClipLength(const std::string& name) const {
  auto it = lengths_.find(name);
  return it == lengths_.end() ? 1.0f : it->second;
}

void AudioSystem::QueueOneShot(const std::string& clip, float volume, float pitch) {
  // Headless runs never drain the queue; keep it bounded.
  if (oneShots_.size() >= 64) oneShots_.erase(oneShots_.begin());
  oneShots_.push_back({clip, volume, pitch});
}

uint64_t AudioSystem::Enlist(AudioSource* source) {
  sources_.push_back(source);
  return nextSourceId_++;
}

void AudioSystem::Unlist(AudioSource* source) { std::erase(sources_, source); }

AudioSource::~AudioSource() {
  // A non-zero id means OnDisable has not run since the last OnEnable, so the system's list still
  // holds this raw pointer.
  if (audioId_ != 0 && gameObject()) engine().audio().Unlist(this);
}

void AudioSource::OnEnable() { audioId_ = engine().audio().Enlist(this); }

void AudioSource::OnDisable() {
  engine().audio().Unlist(this);
  audioId_ = 0;
}

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::Play() {
  playing_ = !clip.empty();
  paused_ = false;
  time_ = 0.0f;
  ++playCount_;
}

void AudioSource::Stop() {
  playing_ = false;
  time_ = 0.0f;
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
  if (clipName.empty() || mute) return;
  engine().audio().QueueOneShot(clipName, volume * volumeScale, pitch);
}

void AudioSource::Update() {
  if (!playing_ || paused_) return;
  // Audio runs on real time: a paused game still plays its menu music.
  time_ += engine().time().unscaledDeltaTime() * pitch;
  float len = engine().audio().ClipLength(clip);
  // A looping clip registered with length 0 stops here, since there is nothing to wrap to.
  if (time_ >= len) {
    if (loop && len > 0.0f)
      time_ = Repeat(time_, len);
    else
      Stop();
  }
}

}  // namespace engine
