// Audio by clip name: sources with one-shot and looping play, volume and
// pitch, and a listener volume. Headless this is only state; the front end
// plays what is requested.
#pragma once

#include "engine/Component.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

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

 private:
  std::map<std::string, float> lengths_;
  std::vector<OneShot> oneShots_;
};

class AudioSource : public Component {
 public:
  AudioSource() { SetTicks(true, false); }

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
  float time() const { return time_; }
  void Update() override;
  void Awake() override;

 private:
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0.0f;
};

}  // namespace engine
