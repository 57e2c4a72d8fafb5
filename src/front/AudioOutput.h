// The sound card. Opened on the first frame that wants sound; it then makes
// the clip bank at the card's own rate a few milliseconds a frame (the menu's
// sounds first, so the menu music fades in within the first second) and plays
// what the game's audio state asks for. Without a device (no sound server,
// SDL_AUDIODRIVER=dummy on a build machine, a card that refuses the format) it
// stays silent and only empties the one-shot queue, and the game plays on just
// the same.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Engine;
}

namespace front {

class AudioFollower;
class AudioMixer;
class ClipSynth;

class AudioOutput {
 public:
  AudioOutput();
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Once a frame, after the game's frame.
  void Follow(engine::Engine& engine);
  bool open() const { return device_ != 0; }

 private:
  bool Open();
  void MakeSome();
  void Send(int clip);

  bool tried_ = false;
  bool subsystem_ = false;
  uint32_t device_ = 0;
  std::unique_ptr<AudioMixer> mixer_;
  std::unique_ptr<AudioFollower> follower_;
  // The clips' samples, read by the mixer once sent; each is written once.
  std::vector<std::vector<float>> bank_;
  std::vector<int> toMake_;  // clip indices still to make, next first
  std::unique_ptr<ClipSynth> making_;
  int makingIndex_ = -1;
  std::vector<int> unsent_;  // made, waiting for room in the ring
};

}  // namespace front
