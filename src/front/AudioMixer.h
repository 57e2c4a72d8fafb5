// The mixer that runs inside the sound card's callback. The game thread
// talks to it only through a fixed ring of small commands (one writer, one
// reader, no locks), and it owns its voices outright: nothing it touches
// belongs to the game. Clips arrive by a command once they are made; their
// samples belong to the sender, are never written again and outlive the
// mixer's use of them (the sound card is closed first).
//
// Every change of loudness is ramped over a few milliseconds (starts at an
// offset, stops, volume moves, the listener volume), so following the game's
// sources once a frame never clicks. The sum passes a peak limiter, so no
// pile of one-shots can clip.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace front {

struct AudioCommand {
  enum class Kind : uint8_t { Play, Update, Stop, Master, Clip };
  Kind kind = Kind::Play;
  uint32_t voice = 0;   // the game side's handle for one playing
  int clip = 0;         // Play: index into the bank
  float volume = 1.0f;  // Play/Update: linear gain; Master: the listener volume
  float pitch = 1.0f;   // Play/Update: playback speed
  bool loop = false;    // Play/Update
  bool paused = false;  // Play/Update: held where it is, silent
  float offset = 0.0f;  // Play: seconds into the clip to start at
  const float* samples = nullptr;  // Clip: the finished samples of clip `clip`
  uint32_t size = 0;
};

// Single producer, single consumer.
class AudioCommandRing {
 public:
  static constexpr size_t kCapacity = 1024;
  bool Push(const AudioCommand& c);
  bool Pop(AudioCommand& c);

 private:
  std::array<AudioCommand, kCapacity> slots_{};
  std::atomic<size_t> head_{0};  // next to read
  std::atomic<size_t> tail_{0};  // next to write
};

class AudioMixer {
 public:
  static constexpr int kVoices = 32;
  static constexpr float kCeiling = 0.98f;  // the limiter keeps every output sample under this

  AudioMixer(int sampleRate, int clipCount);

  int sampleRate() const { return rate_; }
  // Game thread: hands over a finished clip (see above). A Play of a clip
  // that has not arrived is ignored.
  bool SendClip(int index, const std::vector<float>& samples) {
    return Send({.kind = AudioCommand::Kind::Clip, .clip = index, .samples = samples.data(),
                 .size = static_cast<uint32_t>(samples.size())});
  }

  // Game thread. False when the ring is full: the caller tries again next frame.
  bool Send(const AudioCommand& c) { return commands_.Push(c); }

  // Audio thread: fills frames of interleaved stereo.
  void Render(float* out, int frames);

  // Audio thread (or a test between renders).
  int ActiveVoices() const;

 private:
  struct Voice {
    bool active = false;
    uint32_t id = 0;
    int clip = 0;
    double position = 0.0;  // in samples
    float pitch = 1.0f;
    float gain = 0.0f;    // now, ramping towards target
    float target = 0.0f;
    bool loop = false;
    bool paused = false;
    bool pausing = false;   // fading out, then held
    bool stopping = false;  // fading out, then freed
    uint64_t serial = 0;    // start order, for stealing the oldest
  };
  void Apply(const AudioCommand& c);
  Voice* Find(uint32_t id);
  Voice& Allocate();

  struct ClipRef {
    const float* samples = nullptr;
    size_t size = 0;
  };

  int rate_;
  float rampStep_;  // gain change per sample: full scale in about 8 ms
  std::vector<ClipRef> clips_;  // sized once: the audio thread never allocates
  std::array<Voice, kVoices> voices_{};
  AudioCommandRing commands_;
  float master_ = 1.0f, masterTarget_ = 1.0f;
  float limiter_ = 1.0f;
  float limiterRelease_;
  uint64_t serial_ = 0;
};

}  // namespace front
