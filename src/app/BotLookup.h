// The corridor's boxes and bends once more, for the search: it asks for
// the boxes around a state and the bend under it several times a state,
// and a binary search over whole boxes, then a walk over every box that
// starts within the longest box's length behind, was most of a step's cost.
// Here each leg is cut into stretches, and each stretch lists the boxes of
// each kind that reach into it; a query looks only at the stretches it
// covers. The answers are exactly the corridor's: a box the corridor's
// range search would take reaches into one of those stretches, and every
// box looked at passes the same tests.
#pragma once

#include "app/BotCorridor.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace bot {

class BoxLookup {
 public:
  static constexpr float kBucketLength = 16.0f;  // a stretch of boxes
  static constexpr float kBendBucket = 8.0f;

  // Reads the corridor's points where they are: until the next Build the
  // corridor must stay as it was.
  void Build(const Corridor& c);

  // Whether a hole's box (widened by half a unit across) holds the point.
  bool InGap(int leg, float s, float u) const {
    const LegLook& l = legs_[static_cast<size_t>(leg)];
    const float from = s - l.longest;
    const Kind& k = l.gaps;
    if (k.items.empty()) return false;
    size_t b = k.BucketOf(s);
    for (uint32_t i = k.first[b]; i < k.first[b + 1]; ++i) {
      const Item& x = k.items[i];
      if (x.s0 >= from && x.s0 <= s && x.s1 >= s && u >= x.u0 - 0.5f && u <= x.u1 + 0.5f) return true;
    }
    return false;
  }
  // Whether a deadly box overlaps [s0, s1] along, [u0, u1] across and [h0, h1] up.
  bool Deadly(int leg, float s0, float s1, float u0, float u1, float h0, float h1) const {
    const LegLook& l = legs_[static_cast<size_t>(leg)];
    const float from = s0 - l.longest;
    const Kind& k = l.deadly;
    if (k.items.empty()) return false;
    size_t b0 = k.BucketOf(s0), b1 = k.BucketOf(s1);
    if (b0 > b1) std::swap(b0, b1);
    for (uint32_t i = k.first[b0]; i < k.first[b1 + 1]; ++i) {
      const Item& x = k.items[i];
      if (x.s0 < from || x.s0 > s1 || x.s1 < s0) continue;
      if (x.u1 < u0 || x.u0 > u1) continue;
      if (x.h1 < h0 || x.h0 > h1) continue;
      return true;
    }
    return false;
  }
  // Leg::BendAt's answer.
  float BendAt(int leg, float s) const {
    const LegLook& l = legs_[static_cast<size_t>(leg)];
    if (l.bend->empty()) return 0.0f;
    const std::vector<float>& cum = *l.cum;
    size_t i = l.bendStart[BendBucket(s, l.cumBase, l.bendStart.size())];
    while (i < cum.size() && !(s < cum[i])) ++i;  // upper_bound's step
    size_t seg = i == 0 ? 0 : i - 1;
    return (*l.bend)[std::min(seg, l.bend->size() - 1)];
  }

 private:
  // The bend bucket a little before v (one back, so float rounding of the
  // bucket's start never puts it past v); 0 for anything before the base.
  static size_t BendBucket(float v, float base, size_t count) {
    float x = (v - base) * (1.0f / kBendBucket);
    if (!(x >= 1.0f)) return 0;
    if (x >= static_cast<float>(count)) return count - 1;
    return static_cast<size_t>(x) - 1;
  }
  struct Item {
    float s0, s1, u0, u1, h0, h1;
  };
  // One kind's boxes, listed under every stretch they reach into.
  struct Kind {
    std::vector<Item> items;      // stretch by stretch
    std::vector<uint32_t> first;  // per stretch, where its items start; one more at the end
    float base = 0.0f;
    std::vector<uint32_t> next;  // where each stretch's next item goes, while filling
    // Monotone in v, so a box reaching from s0 to s1 is listed under every
    // stretch between BucketOf(s0) and BucketOf(s1).
    size_t BucketOf(float v) const {
      float x = (v - base) * (1.0f / kBucketLength);
      if (!(x >= 1.0f)) return 0;
      size_t last = first.size() - 2;
      if (x >= static_cast<float>(last)) return last;
      return static_cast<size_t>(x);
    }
    void Fill(const Leg& leg, BoxKind kind);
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
