// The sound's costs: making the whole clip bank at start-up, the mixer's
// work per sound-card buffer (512 frames, about 10.7 ms at 48 kHz) with
// every voice busy, and the game thread's per-frame follow of the sources.
#include "common/SoundClips.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "front/AudioFollower.h"
#include "front/AudioMixer.h"
#include "front/Synth.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 48000;

// The longest single step of making the bank, which is what one frame
// pays while the bank is being made.
void BM_LongestClipPass(benchmark::State& state) {
  double worst = 0.0;
  for (auto _ : state) {
    worst = 0.0;
    for (const common::SoundClip& c : common::SoundClips()) {
      front::ClipSynth synth(c.name, kRate);
      bool done = false;
      while (!done) {
        auto t0 = std::chrono::steady_clock::now();
        done = synth.Step();
        worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      }
      benchmark::DoNotOptimize(synth.Take());
    }
  }
  state.counters["worst_pass_ms"] = worst;
}
BENCHMARK(BM_LongestClipPass)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SynthesizeBank(benchmark::State& state) {
  size_t samples = 0;
  for (auto _ : state) {
    samples = 0;
    for (const common::SoundClip& c : common::SoundClips()) samples += front::SynthesizeClip(c.name, kRate).size();
  }
  state.counters["samples"] = static_cast<double>(samples);
  state.counters["MB"] = static_cast<double>(samples * sizeof(float)) / 1e6;
}
BENCHMARK(BM_SynthesizeBank)->Unit(benchmark::kMillisecond);

front::AudioMixer& BusyMixer() {
  static std::vector<std::vector<float>> bank;
  static front::AudioMixer* mixer = [] {
    auto* m = new front::AudioMixer(kRate, static_cast<int>(common::SoundClips().size()));
    for (const common::SoundClip& c : common::SoundClips()) bank.push_back(front::SynthesizeClip(c.name, kRate));
    for (size_t i = 0; i < bank.size(); ++i) m->SendClip(static_cast<int>(i), bank[i]);
    return m;
  }();
  return *mixer;
}

void BM_MixerRender512(benchmark::State& state) {
  front::AudioMixer& mixer = BusyMixer();
  const int voices = static_cast<int>(state.range(0));
  const int menu = static_cast<int>(common::SoundClips().size()) - 2;  // a long loop keeps every voice busy
  for (int v = 0; v < voices; ++v)
    mixer.Send({.kind = front::AudioCommand::Kind::Play, .voice = static_cast<uint32_t>(v + 1), .clip = menu,
                .volume = 0.1f, .pitch = 0.9f + 0.01f * static_cast<float>(v), .loop = true});
  std::vector<float> out(2 * 512);
  for (auto _ : state) {
    mixer.Render(out.data(), 512);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = mixer.ActiveVoices();
  for (int v = 0; v < voices; ++v)
    mixer.Send({.kind = front::AudioCommand::Kind::Stop, .voice = static_cast<uint32_t>(v + 1)});
  for (int i = 0; i < 10; ++i) mixer.Render(out.data(), 512);
}
BENCHMARK(BM_MixerRender512)->Arg(4)->Arg(32)->Unit(benchmark::kMicrosecond);

// A frame of play: a handful of sources (music, power-up loops, the score
// ticker) and a few one-shots; every source's volume moves (a music fade),
// the worst case for what has to be sent.
void BM_FollowFrame(benchmark::State& state) {
  engine::Engine e(engine::EngineOptions{RUNNER_RESOURCE_DIR, "", 1});
  common::RegisterSoundClips(e.audio());
  front::AudioMixer mixer(kRate, static_cast<int>(common::SoundClips().size()));
  front::AudioFollower follower(mixer);
  follower.MarkAllReady();
  std::vector<engine::AudioSource*> sources;
  for (int i = 0; i < state.range(0); ++i) {
    auto* s = e.scene().CreateObject("s" + std::to_string(i))->AddComponent<engine::AudioSource>();
    s->clip = "shieldLoop";
    s->loop = true;
    s->Play();
    sources.push_back(s);
  }
  e.Frame(1.0 / 60);
  std::vector<float> out(2 * 1024);
  float v = 0.0f;
  for (auto _ : state) {
    v = v > 0.9f ? 0.0f : v + 0.01f;
    for (auto* s : sources) s->volume = v;
    for (int k = 0; k < 3; ++k) e.audio().QueueOneShot("coinPickup", 0.7f, 1.0f + 0.1f * static_cast<float>(k));
    follower.Follow(e);
    state.PauseTiming();
    mixer.Render(out.data(), 16);  // keeps the ring drained, as the card would
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FollowFrame)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
