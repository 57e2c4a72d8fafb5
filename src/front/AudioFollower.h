// The game thread's half of the sound: once a frame it turns the engine's
// audio state (the one-shots asked for, every enabled AudioSource, the
// listener volume) into mixer commands, sending only what changed. It keeps
// no pointer to a source across frames: sources are known by the id of
// their enabling, so a destroyed one is simply not seen again.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace front {

class AudioMixer;

class AudioFollower {
 public:
  explicit AudioFollower(AudioMixer& mixer);
  void Follow(engine::Engine& engine);

  // The mixer has this clip now. Until then its one-shots are dropped and
  // its sources wait, to be picked up where the game has them.
  void MarkReady(int clip);
  void MarkAllReady();

  // Enabled sources seen last frame.
  size_t FollowedCount() const { return followed_.size(); }

 private:
  struct Followed {
    uint64_t id = 0;
    uint32_t voice = 0;  // 0: none playing
    uint32_t playCount = 0;
    int clip = -1;
    float volume = 0.0f, pitch = 1.0f;
    bool loop = false, paused = false;
    bool seen = false;
  };
  int ClipIndex(const std::string& name);

  AudioMixer& mixer_;
  std::map<std::string, int, std::less<>> clipIndex_;
  std::set<std::string, std::less<>> unknownReported_;
  std::vector<Followed> followed_;
  std::vector<bool> ready_;
  uint32_t nextVoice_ = 1;
  float master_ = -1.0f;
};

}  // namespace front
