// The corridor's boxes and bends once more, for the search: it asks for
// the boxes around a state and the bend under it several times a state,
// and a binary search over whole boxes was most of a step's cost. Here
// each kind's boxes lie in dense arrays (in the corridor's order), and a
// table per leg says where every stretch of BucketLength units starts, so
// a query walks from the right place. The answers are exactly the
// corridor's: the walk reaches the same first box the binary search finds.
#pragma once

#include "app/BotCorridor.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace bot {

class BoxLookup {
 public:
  static constexpr float kBucketLength = 8.0f;

  void Build(const Corridor& c);

  // Whether a hole's box (widened by half a unit across) holds the point.
  bool InGap(int leg, float s, float u) const {
    const Kind& k = legs_[static_cast<size_t>(leg)].gaps;
    const float from = s - legs_[static_cast<size_t>(leg)].longest;
    for (size_t i = k.Start(from); i < k.s0.size() && k.s0[i] <= s; ++i)
      if (k.s1[i] >= s && u >= k.u0[i] - 0.5f && u <= k.u1[i] + 0.5f) return true;
    return false;
  }
  // Whether a deadly box overlaps [s0, s1] along, [u0, u1] across and [h0, h1] up.
  bool Deadly(int leg, float s0, float s1, float u0, float u1, float h0, float h1) const {
    const Kind& k = legs_[static_cast<size_t>(leg)].deadly;
    const float from = s0 - legs_[static_cast<size_t>(leg)].longest;
    for (size_t i = k.Start(from); i < k.s0.size() && k.s0[i] <= s1; ++i) {
      if (k.s1[i] < s0) continue;
      if (k.u1[i] < u0 || k.u0[i] > u1) continue;
      if (k.h1[i] < h0 || k.h0[i] > h1) continue;
      return true;
    }
    return false;
  }
  // Leg::BendAt's answer.
  float BendAt(int leg, float s) const {
    const LegLook& l = legs_[static_cast<size_t>(leg)];
    if (l.bend->empty()) return 0.0f;
    const std::vector<float>& cum = *l.cum;
    size_t i = l.bendStart[Bucket(s, l.cumBase, l.bendStart.size())];
    while (i < cum.size() && !(s < cum[i])) ++i;  // upper_bound's step
    size_t seg = i == 0 ? 0 : i - 1;
    return (*l.bend)[std::min(seg, l.bend->size() - 1)];
  }

 private:
  // The bucket a little before v (one back, so float rounding of the
  // bucket's start never puts it past v); 0 for anything before the base.
  static size_t Bucket(float v, float base, size_t count) {
    float x = (v - base) * (1.0f / kBucketLength);
    if (!(x >= 1.0f)) return 0;
    if (x >= static_cast<float>(count)) return count - 1;
    return static_cast<size_t>(x) - 1;
  }
  struct Kind {
    std::vector<float> s0, s1, u0, u1, h0, h1;
    std::vector<uint32_t> start;  // per bucket: the first box with s0 at or past its start
    float base = 0.0f;
    // lower_bound's answer for s0 >= from.
    size_t Start(float from) const {
      if (s0.empty()) return 0;
      size_t i = start[Bucket(from, base, start.size())];
      while (i < s0.size() && s0[i] < from) ++i;
      return i;
    }
    void Add(const Box& b);
    void Index();
  };
  struct LegLook {
    Kind gaps, deadly;
    float longest = 0.0f;
    const std::vector<float>* cum = nullptr;
    const std::vector<float>* bend = nullptr;
    float cumBase = 0.0f;
    std::vector<uint32_t> bendStart;  // per bucket: upper_bound of its start in cum
  };
  std::vector<LegLook> legs_;
};

}  // namespace bot
