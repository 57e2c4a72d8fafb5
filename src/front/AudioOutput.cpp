#include "front/AudioOutput.h"

#include "common/SoundClips.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "front/AudioFollower.h"
#include "front/AudioMixer.h"
#include "front/Synth.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

namespace front {
namespace {

// Clip making may take this much of a frame; the whole bank is about a
// quarter of a second of work, so it is ready a little after the first
// second of play.
constexpr double kMakeBudgetMs = 3.0;

// The callback runs on SDL's audio thread and touches the mixer only.
void Callback(void* user, Uint8* stream, int bytes) {
  auto* mixer = static_cast<AudioMixer*>(user);
  mixer->Render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

int ClipIndex(std::string_view name) {
  auto clips = common::SoundClips();
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == name) return static_cast<int>(i);
  return -1;
}

// Said once, when the game first wants sound: everything after it is the
// same game, only quiet.
void SayNoSound(const std::string& why) { engine::Log::Warning("No sound (" + why + "): playing silently"); }

}  // namespace

AudioOutput::AudioOutput() = default;

AudioOutput::~AudioOutput() {
  // Closing waits for a callback under way, so the mixer and the samples
  // outlive their last use.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOutput::Open() {
  tried_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    SayNoSound(SDL_GetError());
    return false;
  }
  // The dummy driver "plays" into nothing: making the bank and mixing for it
  // would only cost the frame time. A machine with no output at all is
  // refused here too, before the driver's own library fills the terminal
  // with its complaints about a missing card. A driver that cannot count its
  // devices says -1 and is still tried.
  const char* driver = SDL_GetCurrentAudioDriver();
  std::string why;
  if (driver && std::string_view(driver) == "dummy")
    why = "the dummy audio driver";
  else if (SDL_GetNumAudioDevices(0) == 0)
    why = std::string("no output device on ") + (driver ? driver : "the audio driver");
  if (!why.empty()) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SayNoSound(why);
    return false;
  }
  subsystem_ = true;
  const int clipCount = static_cast<int>(common::SoundClips().size());
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  // About 10 ms a buffer: a jump is heard with the jump, not a beat after.
  want.samples = 512;
  want.callback = Callback;
  // The format and channels are ours to keep (SDL converts if the card
  // differs); the rate may follow the card's, and the clips are made at it.
  auto mixer = std::make_unique<AudioMixer>(want.freq, clipCount);
  want.userdata = mixer.get();
  SDL_AudioSpec got{};
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device != 0 && got.freq != want.freq) {
    // Still paused: the callback has not run with the first mixer.
    SDL_CloseAudioDevice(device);
    want.freq = got.freq;
    mixer = std::make_unique<AudioMixer>(want.freq, clipCount);
    want.userdata = mixer.get();
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  }
  if (device == 0) {
    SayNoSound(SDL_GetError());
    return false;
  }
  mixer_ = std::move(mixer);
  follower_ = std::make_unique<AudioFollower>(*mixer_);
  bank_.resize(static_cast<size_t>(clipCount));
  // What the menu needs first, then the rest in the catalogue's order.
  for (std::string_view first : {common::clips::uiClick, common::clips::popup, common::clips::musicMenu})
    toMake_.push_back(ClipIndex(first));
  for (int i = 0; i < clipCount; ++i)
    if (std::find(toMake_.begin(), toMake_.end(), i) == toMake_.end()) toMake_.push_back(i);
  device_ = device;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::Send(int index) {
  if (mixer_->SendClip(index, bank_[static_cast<size_t>(index)]))
    follower_->MarkReady(index);
  else
    unsent_.push_back(index);  // the ring is full: again next frame
}

void AudioOutput::MakeSome() {
  std::vector<int> retry = std::exchange(unsent_, {});
  for (int index : retry) Send(index);
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto clips = common::SoundClips();
  while (!toMake_.empty() || making_) {
    if (!making_) {
      makingIndex_ = toMake_.front();
      toMake_.erase(toMake_.begin());
      making_ = std::make_unique<ClipSynth>(clips[static_cast<size_t>(makingIndex_)].name, mixer_->sampleRate());
    }
    // Levelling a finished music loop is a pass of its own (a few ms): it
    // waits for the next frame when the last notes used up this one's share.
    if (making_->done()) {
      bank_[static_cast<size_t>(makingIndex_)] = making_->Take();
      making_.reset();
      Send(makingIndex_);
    } else {
      making_->Step();
    }
    if (std::chrono::duration<double, std::milli>(Clock::now() - start).count() >= kMakeBudgetMs) break;
  }
}

void AudioOutput::Follow(engine::Engine& engine) {
  if (!tried_) Open();
  if (device_ == 0) {
    engine.audio().TakeOneShots();
    return;
  }
  MakeSome();
  follower_->Follow(engine);
}

}  // namespace front
