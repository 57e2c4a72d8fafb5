#include "app/BotLookup.h"

#include <algorithm>

namespace bot {

void BoxLookup::Kind::Fill(const Leg& leg, BoxKind kind) {
  items.clear();
  first.clear();
  float lo = 0.0f, hi = 0.0f;
  bool any = false;
  for (const Box& b : leg.boxes) {
    if (b.kind != kind) continue;
    lo = any ? std::min({lo, b.s0, b.s1}) : std::min(b.s0, b.s1);
    hi = any ? std::max({hi, b.s0, b.s1}) : std::max(b.s0, b.s1);
    any = true;
  }
  if (!any) return;
  base = lo;
  // Stretches up to the farthest end; the last one also takes everything past it.
  first.assign(static_cast<size_t>((hi - base) / kBucketLength) + 3, 0);
  auto span = [this](const Box& b) {
    size_t a = BucketOf(b.s0), z = BucketOf(b.s1);
    return std::pair<size_t, size_t>(std::min(a, z), std::max(a, z));
  };
  // Count, then place: each stretch's boxes together, in the corridor's order.
  for (const Box& b : leg.boxes) {
    if (b.kind != kind) continue;
    auto [a, z] = span(b);
    for (size_t k = a; k <= z; ++k) ++first[k + 1];
  }
  for (size_t k = 1; k < first.size(); ++k) first[k] += first[k - 1];
  items.resize(first.back());
  next.assign(first.begin(), first.end() - 1);
  for (const Box& b : leg.boxes) {
    if (b.kind != kind) continue;
    auto [a, z] = span(b);
    for (size_t k = a; k <= z; ++k) items[next[k]++] = {b.s0, b.s1, b.u0, b.u1, b.h0, b.h1};
  }
}

void BoxLookup::Build(const Corridor& c) {
  legs_.resize(c.legs.size());
  for (size_t n = 0; n < c.legs.size(); ++n) {
    const Leg& leg = c.legs[n];
    LegLook& l = legs_[n];
    l.gaps.Fill(leg, BoxKind::Gap);
    l.deadly.Fill(leg, BoxKind::Deadly);
    l.longest = leg.longestBox;
    l.cum = &leg.cum;
    l.bend = &leg.bend;
    l.bendStart.clear();
    l.cumBase = leg.cum.empty() ? 0.0f : leg.cum.front();
    size_t count = leg.cum.empty() ? 1 : static_cast<size_t>((leg.cum.back() - l.cumBase) / kBendBucket) + 2;
    l.bendStart.resize(count, 0);
    // Bucket 0 also takes everything before the base: it starts at the
    // front. The points are in order, so one walk finds every bucket's upper_bound.
    size_t i = 0;
    for (size_t b = 1; b < count && !leg.cum.empty(); ++b) {
      float at = l.cumBase + static_cast<float>(b) * kBendBucket;
      while (i < leg.cum.size() && !(at < leg.cum[i])) ++i;
      l.bendStart[b] = static_cast<uint32_t>(i);
    }
  }
}

}  // namespace bot
