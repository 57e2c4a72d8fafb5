#include "front/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace front {
namespace {

// The longest stretch mixed in one go; a longer callback is mixed in pieces
// so the audio thread never allocates.
constexpr int kChunk = 1024;

}  // namespace

bool AudioCommandRing::Push(const AudioCommand& c) {
  size_t tail = tail_.load(std::memory_order_relaxed);
  size_t next = (tail + 1) % kCapacity;
  if (next == head_.load(std::memory_order_acquire)) return false;
  slots_[tail] = c;
  tail_.store(next, std::memory_order_release);
  return true;
}

bool AudioCommandRing::Pop(AudioCommand& c) {
  size_t head = head_.load(std::memory_order_relaxed);
  if (head == tail_.load(std::memory_order_acquire)) return false;
  c = slots_[head];
  head_.store((head + 1) % kCapacity, std::memory_order_release);
  return true;
}

AudioMixer::AudioMixer(int sampleRate, int clipCount)
    : rate_(std::max(sampleRate, 1)),
      rampStep_(1.0f / (0.008f * static_cast<float>(rate_))),
      clips_(static_cast<size_t>(std::max(clipCount, 0))),
      limiterRelease_(1.0f - std::exp(-1.0f / (0.1f * static_cast<float>(rate_)))) {}

AudioMixer::Voice* AudioMixer::Find(uint32_t id) {
  for (Voice& v : voices_)
    if (v.active && v.id == id) return &v;
  return nullptr;
}

AudioMixer::Voice& AudioMixer::Allocate() {
  for (Voice& v : voices_)
    if (!v.active) return v;
  // All busy (a long coin streak): cut what is already fading out, else the
  // oldest one-shot, and only as a last resort the oldest loop.
  Voice* best = nullptr;
  auto rank = [](const Voice& v) { return v.stopping ? 0 : (!v.loop ? 1 : 2); };
  for (Voice& v : voices_)
    if (!best || rank(v) < rank(*best) || (rank(v) == rank(*best) && v.serial < best->serial)) best = &v;
  return *best;
}

void AudioMixer::Apply(const AudioCommand& c) {
  switch (c.kind) {
    case AudioCommand::Kind::Play: {
      if (c.clip < 0 || static_cast<size_t>(c.clip) >= clips_.size()) return;
      const auto length = static_cast<double>(clips_[static_cast<size_t>(c.clip)].size);
      if (length <= 0.0) return;
      double position = std::max(0.0, static_cast<double>(c.offset) * rate_);
      if (position >= length) {
        if (!c.loop) return;  // asked to start past its end: it is already over
        position = std::fmod(position, length);
      }
      Voice* v = Find(c.voice);
      if (!v) v = &Allocate();
      float volume = std::clamp(c.volume, 0.0f, 2.0f);
      *v = Voice{.active = true,
                 .id = c.voice,
                 .clip = c.clip,
                 .position = position,
                 .pitch = std::clamp(c.pitch, 0.05f, 4.0f),
                 // From the top a one-shot's own attack starts it; picked up
                 // midway, or a loop that begins mid-wave, it fades in
                 // instead of starting on a jump.
                 .gain = position > 0.0 || (c.loop && std::abs(clips_[static_cast<size_t>(c.clip)].samples[0]) > 1e-3f)
                             ? 0.0f
                             : volume,
                 .target = volume,
                 .loop = c.loop,
                 .paused = c.paused,
                 .stopping = false,
                 .serial = ++serial_};
      return;
    }
    case AudioCommand::Kind::Update:
      if (Voice* v = Find(c.voice)) {
        if (!v->stopping) v->target = std::clamp(c.volume, 0.0f, 2.0f);
        v->pitch = std::clamp(c.pitch, 0.05f, 4.0f);
        v->loop = c.loop;
        if (c.paused && !v->paused) {
          v->pausing = true;  // fade, then hold
        } else if (!c.paused) {
          if (v->paused) v->gain = 0.0f;  // resume by fading in
          v->paused = v->pausing = false;
        }
      }
      return;
    case AudioCommand::Kind::Stop:
      if (Voice* v = Find(c.voice)) {
        v->stopping = true;
        v->target = 0.0f;
        if (v->paused) v->active = false;
      }
      return;
    case AudioCommand::Kind::Master:
      masterTarget_ = std::clamp(c.volume, 0.0f, 1.0f);
      // With nothing playing there is no click to smooth: a game started
      // with its sound off must not let the first sounds through the ramp.
      if (ActiveVoices() == 0) master_ = masterTarget_;
      return;
    case AudioCommand::Kind::Clip:
      if (c.clip >= 0 && static_cast<size_t>(c.clip) < clips_.size()) clips_[static_cast<size_t>(c.clip)] = {c.samples, c.size};
      return;
  }
}

int AudioMixer::ActiveVoices() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

void AudioMixer::Render(float* out, int frames) {
  AudioCommand c;
  while (commands_.Pop(c)) Apply(c);

  float bus[kChunk];
  for (int done = 0; done < frames;) {
    const int n = std::min(kChunk, frames - done);
    std::fill(bus, bus + n, 0.0f);
    // With the listener silent nothing is summed, but every voice still
    // moves on: loops keep their place and one-shots end on time.
    const bool silent = master_ <= 0.0f && masterTarget_ <= 0.0f;
    for (Voice& v : voices_) {
      if (!v.active || v.paused) continue;
      const ClipRef& data = clips_[static_cast<size_t>(v.clip)];
      const auto length = static_cast<double>(data.size);
      if (silent || (v.gain <= 0.0f && v.target <= 0.0f)) {
        if (v.stopping) {
          v.active = false;
          continue;
        }
        if (v.pausing) {  // nothing to fade: held where it is
          v.paused = true;
          v.pausing = false;
          continue;
        }
        v.position += static_cast<double>(v.pitch) * n;
        if (v.position >= length) {
          if (v.loop)
            v.position = std::fmod(v.position, length);
          else
            v.active = false;
        }
        continue;
      }
      for (int i = 0; i < n; ++i) {
        const float want = v.pausing ? 0.0f : v.target;
        if (v.gain < want)
          v.gain = std::min(want, v.gain + rampStep_);
        else if (v.gain > want)
          v.gain = std::max(want, v.gain - rampStep_);
        if (v.stopping && v.gain <= 0.0f) {
          v.active = false;
          break;
        }
        if (v.pausing) {
          if (v.gain <= 0.0f) {
            v.paused = true;
            v.pausing = false;
            break;
          }
        }
        const auto at = static_cast<size_t>(v.position);
        const auto frac = static_cast<float>(v.position - static_cast<double>(at));
        const float s0 = data.samples[at];
        const float s1 = at + 1 < data.size ? data.samples[at + 1] : (v.loop ? data.samples[0] : 0.0f);
        bus[i] += (s0 + (s1 - s0) * frac) * v.gain;
        v.position += v.pitch;
        if (v.position >= length) {
          if (!v.loop) {
            v.active = false;
            break;
          }
          v.position = std::fmod(v.position, length);
        }
      }
    }
    float* o = out + 2 * done;
    for (int i = 0; i < n; ++i) {
      if (master_ < masterTarget_)
        master_ = std::min(masterTarget_, master_ + rampStep_);
      else if (master_ > masterTarget_)
        master_ = std::max(masterTarget_, master_ - rampStep_);
      float x = bus[i] * master_;
      // Instant attack, slow release: a peak is held under the ceiling on the
      // very sample it arrives, then the gain creeps back.
      limiter_ += (1.0f - limiter_) * limiterRelease_;
      float a = std::abs(x);
      if (a * limiter_ > kCeiling) limiter_ = kCeiling / a;
      float y = std::clamp(x * limiter_, -kCeiling, kCeiling);
      o[2 * i] = y;
      o[2 * i + 1] = y;
    }
    done += n;
  }
}

}  // namespace front
