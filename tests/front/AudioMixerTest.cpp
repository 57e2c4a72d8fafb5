// The mixer on its own, fed plain shapes (a flat level, a ramp) so every
// output sample can be checked: lengths and pitch, loops wrapping, the
// ramps that keep changes click-free, the listener volume, the limiter and
// voice stealing.
#include "front/AudioMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using front::AudioCommand;
using front::AudioMixer;
using Kind = AudioCommand::Kind;

namespace {

constexpr int kRate = 48000;
constexpr int kRamp = 384;  // 8 ms at 48 kHz: the mixer's longest fade

struct MixerFixture : ::testing::Test {
  // Clip 0: 0.1 s at a flat 0.5. Clip 1: a ramp of 1000 samples from 0 up
  // to 0.9 (each sample tells where the clip is; under the limiter's
  // ceiling). Clip 2: a flat 0.9.
  std::vector<std::vector<float>> bank{std::vector<float>(4800, 0.5f), Ramp(1000), std::vector<float>(4800, 0.9f)};
  AudioMixer mixer{kRate, 3};
  uint32_t nextVoice = 1;

  static std::vector<float> Ramp(int n) {
    std::vector<float> r(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) r[static_cast<size_t>(i)] = 0.9f * static_cast<float>(i) / static_cast<float>(n);
    return r;
  }
  void SetUp() override {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(mixer.SendClip(i, bank[static_cast<size_t>(i)]));
  }
  uint32_t Play(int clip, float volume = 1.0f, float pitch = 1.0f, bool loop = false, float offset = 0.0f) {
    uint32_t v = nextVoice++;
    EXPECT_TRUE(mixer.Send({.kind = Kind::Play, .voice = v, .clip = clip, .volume = volume, .pitch = pitch,
                            .loop = loop, .offset = offset}));
    return v;
  }
  void Send(AudioCommand c) { ASSERT_TRUE(mixer.Send(c)); }
  // The left channel of the next n frames; the right must be the same.
  std::vector<float> Render(int n) {
    std::vector<float> stereo(static_cast<size_t>(2 * n));
    mixer.Render(stereo.data(), n);
    std::vector<float> left(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      left[static_cast<size_t>(i)] = stereo[static_cast<size_t>(2 * i)];
      EXPECT_EQ(stereo[static_cast<size_t>(2 * i)], stereo[static_cast<size_t>(2 * i + 1)]);
    }
    return left;
  }
  static float Peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    float p = 0.0f;
    for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(s[i]));
    return p;
  }
  static float LargestStep(const std::vector<float>& s) {
    float d = 0.0f;
    for (size_t i = 1; i < s.size(); ++i) d = std::max(d, std::abs(s[i] - s[i - 1]));
    return d;
  }
};

TEST_F(MixerFixture, AOneShotPlaysItsWholeClipOnceAtTheLengthItsPitchGives) {
  struct Case {
    float pitch;
    int frames;  // the clip's 4800 samples at that speed
  };
  for (Case c : {Case{1.0f, 4800}, Case{2.0f, 2400}, Case{0.5f, 9600}}) {
    SCOPED_TRACE(c.pitch);
    Play(0, 0.8f, c.pitch);
    std::vector<float> out = Render(c.frames + 200);
    EXPECT_NEAR(out[0], 0.4f, 1e-6f) << "a clip from the top starts at its level at once";
    EXPECT_NEAR(out[static_cast<size_t>(c.frames) - 2], 0.4f, 1e-6f);
    EXPECT_EQ(Peak(out, static_cast<size_t>(c.frames) + 1), 0.0f) << "and is over after its length";
    EXPECT_EQ(mixer.ActiveVoices(), 0);
  }
}

TEST_F(MixerFixture, ALoopWrapsSampleForSampleAndKeepsGoing) {
  Play(1, 1.0f, 1.0f, true);
  std::vector<float> out = Render(3500);
  for (int i : {0, 1, 999, 1000, 1001, 2500, 3499})
    EXPECT_NEAR(out[static_cast<size_t>(i)], bank[1][static_cast<size_t>(i % 1000)], 1e-6f) << i;
  EXPECT_EQ(mixer.ActiveVoices(), 1);
  // At pitch 1.5 the read point passes the end between samples and comes
  // round by the remainder, not back to zero.
  mixer.Send({.kind = Kind::Update, .voice = 1, .volume = 1.0f, .pitch = 1.5f, .loop = true});
  out = Render(1000);
  double expected = std::fmod(3500.0 + 1.5 * 999, 1000.0);
  EXPECT_NEAR(out[999], 0.9 * expected / 1000.0, 2e-3);
}

TEST_F(MixerFixture, AStopMidClipFadesOutWithinARampAndFreesTheVoice) {
  uint32_t v = Play(0);
  EXPECT_NEAR(Render(1000).back(), 0.5f, 1e-6f);
  Send({.kind = Kind::Stop, .voice = v});
  std::vector<float> after = Render(1000);
  EXPECT_GT(after[0], 0.45f) << "no cut to silence in one sample";
  EXPECT_EQ(Peak(after, kRamp + 2), 0.0f) << "gone within one ramp";
  EXPECT_LT(LargestStep(after), 0.01f);
  EXPECT_EQ(mixer.ActiveVoices(), 0);
  // Stopping a voice that already ended, or never was, is harmless.
  Send({.kind = Kind::Stop, .voice = v});
  Send({.kind = Kind::Stop, .voice = 999});
  EXPECT_EQ(Peak(Render(100)), 0.0f);
}

TEST_F(MixerFixture, VolumeChangesAndAPickupMidwayRampInsteadOfJumping) {
  uint32_t v = Play(0, 0.2f, 1.0f, true);
  Render(100);
  Send({.kind = Kind::Update, .voice = v, .volume = 1.0f, .pitch = 1.0f, .loop = true});
  std::vector<float> up = Render(800);
  EXPECT_LT(up[0], 0.12f);
  EXPECT_NEAR(up[799], 0.5f, 1e-6f);
  EXPECT_LT(LargestStep(up), 0.01f);
  // Started at an offset (a source found already playing): fades in.
  Play(2, 0.3f, 1.0f, false, 0.05f);
  std::vector<float> in = Render(800);
  EXPECT_LT(in[0], 0.51f);
  EXPECT_NEAR(in[799], 0.5f + 0.27f, 1e-5f);
  EXPECT_LT(LargestStep(in), 0.01f);
  // A loop that starts mid-wave, from the top, fades in too.
  Play(2, 0.5f, 1.0f, true);
  EXPECT_LT(LargestStep(Render(800)), 0.01f);
  // An offset past a one-shot's end is a sound already over.
  Play(0, 1.0f, 1.0f, false, 0.2f);
  Render(1);
  EXPECT_EQ(mixer.ActiveVoices(), 3);
}

TEST_F(MixerFixture, ListenerVolumeZeroSilencesEverythingWhileVoicesKeepTheirTime) {
  Play(1, 1.0f, 1.0f, true);
  Render(400);
  Send({.kind = Kind::Master, .volume = 0.0f});
  uint32_t shot = Play(0);
  std::vector<float> out = Render(kRate / 10 + 500);
  EXPECT_EQ(Peak(out, kRamp + 1), 0.0f);
  EXPECT_LT(LargestStep(out), 0.01f);
  EXPECT_EQ(mixer.ActiveVoices(), 1) << "the one-shot ran out in silence; the loop goes on";
  Send({.kind = Kind::Master, .volume = 1.0f});
  out = Render(2000);
  // The loop is where its time says (400 + 5300 + 2000 samples in), not
  // where it was silenced.
  EXPECT_NEAR(out[1999], bank[1][(400 + kRate / 10 + 500 + 1999) % 1000], 1e-5f);
  // The one-shot asked for in silence is not heard late.
  Send({.kind = Kind::Stop, .voice = 1});
  Render(kRamp + 1);
  EXPECT_EQ(Peak(Render(100)), 0.0f);
  EXPECT_EQ(mixer.ActiveVoices(), 0);
  (void)shot;
}

TEST_F(MixerFixture, AListenerSilencedBeforeAnythingPlaysLetsNoSampleThrough) {
  // A game started with its sound off: the level arrives with the first sounds.
  Send({.kind = Kind::Master, .volume = 0.0f});
  Play(2, 1.0f, 1.0f, true);
  EXPECT_EQ(Peak(Render(2 * kRamp)), 0.0f);
  // Turned on again while the loop plays: it rises without a click.
  Send({.kind = Kind::Master, .volume = 1.0f});
  std::vector<float> out = Render(2 * kRamp);
  EXPECT_NEAR(out.back(), 0.9f, 1e-5f);
  EXPECT_LT(LargestStep(out), 0.01f);
}

TEST_F(MixerFixture, APileOfLoudVoicesNeverClipsAndTheLimiterLetsGoAfterwards) {
  std::vector<uint32_t> loud;
  for (int i = 0; i < AudioMixer::kVoices; ++i) loud.push_back(Play(2, 1.0f, 1.0f, true));
  std::vector<float> out = Render(4000);
  EXPECT_LE(Peak(out), AudioMixer::kCeiling);
  EXPECT_GT(Peak(out), 0.9f) << "held at the ceiling, not crushed";
  for (uint32_t v : loud) Send({.kind = Kind::Stop, .voice = v});
  Render(1000);
  Play(0, 1.0f, 1.0f, true);
  out = Render(kRate);  // a second for the gain to creep back
  EXPECT_NEAR(out.back(), 0.5f, 0.01f);
}

TEST_F(MixerFixture, WithEveryVoiceBusyTheOldestOneShotMakesWayNotALoop) {
  uint32_t firstLoop = Play(1, 0.01f, 1.0f, true);
  uint32_t oldestShot = Play(0, 0.01f);
  for (int i = 2; i < AudioMixer::kVoices; ++i) Play(0, 0.01f);
  Render(1);
  ASSERT_EQ(mixer.ActiveVoices(), AudioMixer::kVoices);
  Play(0, 0.01f);
  Render(1);
  EXPECT_EQ(mixer.ActiveVoices(), AudioMixer::kVoices);
  // The loop still answers to its handle; the oldest one-shot does not.
  Send({.kind = Kind::Stop, .voice = oldestShot});
  Render(kRamp + 10);
  EXPECT_EQ(mixer.ActiveVoices(), AudioMixer::kVoices);
  Send({.kind = Kind::Stop, .voice = firstLoop});
  Render(kRamp + 10);
  EXPECT_EQ(mixer.ActiveVoices(), AudioMixer::kVoices - 1);
}

TEST_F(MixerFixture, APausedVoiceHoldsItsPlaceSilentlyAndAClipNotArrivedIsNotPlayed) {
  uint32_t v = Play(1, 1.0f, 1.0f, true);
  Render(200);
  Send({.kind = Kind::Update, .voice = v, .volume = 1.0f, .pitch = 1.0f, .loop = true, .paused = true});
  std::vector<float> held = Render(5000);
  EXPECT_EQ(Peak(held, kRamp + 1), 0.0f);
  EXPECT_LT(LargestStep(held), 0.01f) << "a pause fades, it does not cut";
  Send({.kind = Kind::Update, .voice = v, .volume = 1.0f, .pitch = 1.0f, .loop = true, .paused = false});
  std::vector<float> back = Render(kRamp + 10);
  EXPECT_LT(LargestStep(back), 0.01f);
  EXPECT_NEAR(back.back(), bank[1][(200 + kRamp + kRamp + 9) % 1000], 2e-3f) << "and picks up near its place";

  AudioMixer empty(kRate, 3);
  empty.Send({.kind = Kind::Play, .voice = 1, .clip = 0});
  empty.Send({.kind = Kind::Play, .voice = 2, .clip = 7});  // no such clip
  std::vector<float> out(200);
  empty.Render(out.data(), 100);
  EXPECT_EQ(empty.ActiveVoices(), 0);
  EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);
}

TEST(AudioCommandRing, AFullRingRefusesUntilTheReaderCatchesUp) {
  front::AudioCommandRing ring;
  size_t pushed = 0;
  while (ring.Push({.voice = static_cast<uint32_t>(pushed)})) ++pushed;
  EXPECT_EQ(pushed, front::AudioCommandRing::kCapacity - 1);
  AudioCommand c;
  ASSERT_TRUE(ring.Pop(c));
  EXPECT_EQ(c.voice, 0u);
  EXPECT_TRUE(ring.Push({.voice = 77}));
  size_t popped = 0;
  uint32_t last = 0;
  while (ring.Pop(c)) {
    ++popped;
    last = c.voice;
  }
  EXPECT_EQ(popped, pushed);
  EXPECT_EQ(last, 77u) << "in order, across the wrap";
}

}  // namespace
