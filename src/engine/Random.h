// Injectable, portable random numbers. The standard distributions differ
// between library versions, so the ranges here are computed by hand: a seed
// gives the same run on every machine.
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 0x2545F4914F6CDD1DULL);

  void Seed(uint64_t seed);
  uint64_t NextU64();
  uint32_t NextU32();
  float Value();                              // [0, 1)
  int Range(int minInclusive, int maxExclusive);  // min when the range is empty
  float Range(float minInclusive, float maxInclusive);
  bool Chance(float probability);             // true with the given probability

 private:
  uint64_t s_[4];
};

}  // namespace engine
