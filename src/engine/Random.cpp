/*
 * Produces a repeatable number stream from a 64-bit seed. Seed expands it into four state words,
 * NextU64 advances them, and the other draws are derived from its output, so the order and number
 * of calls decide every later value.
 */
#include "engine/Random.h"

namespace engine {
namespace {

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// k must be 1 to 63; a shift by 64 is undefined.
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

Random::Random(uint64_t seed) { Seed(seed); }

void Random::Seed(uint64_t seed) {
  uint64_t x = seed;
  // SplitMix advances x, so the words differ; the state must not be all zero, or the generator
  // would return zero forever.
  for (uint64_t& s : s_) s = SplitMix(x);
}

uint64_t Random::NextU64() {
  // xoshiro256**
  const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

uint32_t Random::NextU32() { return static_cast<uint32_t>(NextU64() >> 32); }

// A float holds 24 bits exactly, so the largest result is 16777215/16777216, below 1.
float Random::Value() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first, since the difference can overflow an int. With span 6, a draw of 0x80000000
  // gives 3.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Lemire's multiply-shift on 32 bits; the tiny bias is irrelevant at game ranges.
  uint64_t r = span <= 0xFFFFFFFFull ? (static_cast<uint64_t>(NextU32()) * span) >> 32 : NextU64() % span;
  return static_cast<int>(minInclusive + static_cast<int64_t>(r));
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  float v = static_cast<float>(NextU32()) * (1.0f / 4294967295.0f);
  return minInclusive + (maxInclusive - minInclusive) * v;
}

// Value stays below 1, so probability 1 always succeeds and 0 never does.
bool Random::Chance(float probability) { return Value() < probability; }

}  // namespace engine
