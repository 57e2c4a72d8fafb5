// The synthesized bank: every clip the game names has a recipe, comes out
// at exactly the length the headless audio state counts, stays inside full
// scale, and starts and ends without a click; loops meet themselves at the
// seam.
#include "common/SoundClips.h"
#include "engine/Audio.h"
#include "front/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 48000;

struct Bank : ::testing::Test {
  // Made once: the music loops are most of a second's work in a debug build.
  static std::map<std::string, std::vector<float>>& clips() {
    static std::map<std::string, std::vector<float>> bank = [] {
      std::map<std::string, std::vector<float>> b;
      for (const common::SoundClip& c : common::SoundClips()) b[std::string(c.name)] = front::SynthesizeClip(c.name, kRate);
      return b;
    }();
    return bank;
  }
  // The biggest step from one sample to the next, over [from, to).
  static float LargestStep(const std::vector<float>& s, size_t from, size_t to) {
    float d = 0.0f;
    for (size_t i = from + 1; i < to; ++i) d = std::max(d, std::abs(s[i] - s[i - 1]));
    return d;
  }
};

TEST_F(Bank, EveryClipHasARecipeAndTheExactLengthTheAudioStateCounts) {
  engine::AudioSystem audio;
  common::RegisterSoundClips(audio);
  std::set<std::string_view> names;
  for (const common::SoundClip& c : common::SoundClips()) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_TRUE(names.insert(c.name).second) << "named twice";
    EXPECT_TRUE(front::HasRecipe(c.name));
    EXPECT_FLOAT_EQ(audio.ClipLength(std::string(c.name)), c.seconds);
    EXPECT_EQ(clips()[std::string(c.name)].size(), static_cast<size_t>(std::lround(c.seconds * kRate)));
    // The same at a card's other usual rate (the music is left out: it is
    // made the same way and takes the time).
    if (c.seconds < 5.0f) {
      EXPECT_EQ(front::SynthesizeClip(c.name, 44100).size(), static_cast<size_t>(std::lround(c.seconds * 44100)));
    }
  }
  EXPECT_TRUE(front::SynthesizeClip("noSuchClip", kRate).empty());
  EXPECT_FALSE(front::HasRecipe("noSuchClip"));
}

TEST_F(Bank, EveryClipIsAudibleInsideFullScaleAndOneShotsStartAndEndQuietly) {
  for (const common::SoundClip& c : common::SoundClips()) {
    SCOPED_TRACE(std::string(c.name));
    const std::vector<float>& s = clips()[std::string(c.name)];
    ASSERT_FALSE(s.empty());
    float peak = 0.0f;
    bool finite = true;
    for (float v : s) {
      finite = finite && std::isfinite(v);
      peak = std::max(peak, std::abs(v));
    }
    EXPECT_TRUE(finite);
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.3f) << "levelled, not left faint";
    if (!c.loop) {
      EXPECT_LT(std::abs(s.front()), 0.05f) << "starts on a jump: a click";
      EXPECT_EQ(s.back(), 0.0f) << "cut off at its length: a click";
    }
  }
}

TEST_F(Bank, LoopsMeetThemselvesAtTheSeam) {
  int loops = 0;
  for (const common::SoundClip& c : common::SoundClips()) {
    if (!c.loop) continue;
    ++loops;
    SCOPED_TRACE(std::string(c.name));
    const std::vector<float>& s = clips()[std::string(c.name)];
    // Played round, the step from the last sample to the first must look
    // like any step next to it, not like a cut.
    const size_t n = s.size(), near = 256;
    float seam = std::abs(s.front() - s.back());
    float around = std::max(LargestStep(s, n - near, n), LargestStep(s, 0, near));
    EXPECT_LE(seam, 1.5f * around + 1e-3f);
    // And the start is not silent where the end is loud (a tail lost at the seam).
    float startLevel = 0.0f, endLevel = 0.0f;
    for (size_t i = 0; i < near; ++i) {
      startLevel = std::max(startLevel, std::abs(s[i]));
      endLevel = std::max(endLevel, std::abs(s[n - 1 - i]));
    }
    EXPECT_GT(startLevel, 0.25f * endLevel);
  }
  EXPECT_EQ(loops, 6) << "four power-up hums and two music loops";
}

}  // namespace
