// Audio by clip name: sources with one-shot and looping play, volume and
// pitch, and a listener volume. Headless this is only state; the front end
// plays what is requested.
#pragma once

#include "engine/Component.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class AudioSource;

class AudioSystem {
 public:
  // Clip lengths decide when a non-looping source stops; unknown clips last 1 s.
  void RegisterClip(const std::string& name, float length) { lengths_[name] = length; }
  float ClipLength(const std::string& name) const;

  float listenerVolume = 1.0f;

  struct OneShot {
    std::string clip;
    float volume;
    float pitch;
  };
  // One-shots requested since the front end last took them.
  std::vector<OneShot> TakeOneShots() { return std::exchange(oneShots_, {}); }
  void QueueOneShot(const std::string& clip, float volume, float pitch);
  size_t PendingOneShots() const { return oneShots_.size(); }

  // Sources that are enabled on an active object, so the front end follows
  // only those instead of walking the scene every frame. Each enabling gets a
  // fresh id: a source that comes back, or a new one at a recycled address,
  // never passes for the old one.
  const std::vector<AudioSource*>& Sources() const { return sources_; }
  uint64_t Enlist(AudioSource* source);
  void Unlist(AudioSource* source);

 private:
  std::map<std::string, float> lengths_;
  std::vector<OneShot> oneShots_;
  std::vector<AudioSource*> sources_;
  uint64_t nextSourceId_ = 1;
};

class AudioSource : public Component {
 public:
  AudioSource() { SetTicks(true, false); }
  ~AudioSource() override;

  std::string clip;
  bool loop = false;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool mute = false;
  bool playOnAwake = false;

  void Play();
  void Stop();
  void Pause() { paused_ = true; }
  void UnPause() { paused_ = false; }
  void PlayOneShot(const std::string& clipName, float volumeScale = 1.0f);
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return playing_ && paused_; }
  float time() const { return time_; }
  // Counts Play calls: a restart from the top shows even when the clip had
  // not ended (the score counter's ticks play over each other).
  uint32_t playCount() const { return playCount_; }
  // Id of the current enabling (0 while disabled); see AudioSystem::Sources.
  uint64_t audioId() const { return audioId_; }
  void Update() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0.0f;
  uint32_t playCount_ = 0;
  uint64_t audioId_ = 0;
};

}  // namespace engine
