#include "app/BotLookup.h"

namespace bot {

void BoxLookup::Kind::Add(const Box& b) {
  s0.push_back(b.s0);
  s1.push_back(b.s1);
  u0.push_back(b.u0);
  u1.push_back(b.u1);
  h0.push_back(b.h0);
  h1.push_back(b.h1);
}

void BoxLookup::Kind::Index() {
  start.clear();
  if (s0.empty()) return;
  base = s0.front();
  size_t count = static_cast<size_t>((s0.back() - base) / kBucketLength) + 2;
  start.resize(count);
  // Bucket 0 also takes everything before the base: it starts at the front.
  // The boxes are sorted, so one walk finds every bucket's lower_bound.
  size_t i = 0;
  for (size_t b = 1; b < count; ++b) {
    float at = base + static_cast<float>(b) * kBucketLength;
    while (i < s0.size() && s0[i] < at) ++i;
    start[b] = static_cast<uint32_t>(i);
  }
}

void BoxLookup::Build(const Corridor& c) {
  legs_.resize(c.legs.size());
  for (size_t n = 0; n < c.legs.size(); ++n) {
    const Leg& leg = c.legs[n];
    LegLook& l = legs_[n];
    for (Kind* k : {&l.gaps, &l.deadly})
      for (std::vector<float>* v : {&k->s0, &k->s1, &k->u0, &k->u1, &k->h0, &k->h1}) v->clear();
    for (const Box& b : leg.boxes) {
      switch (b.kind) {
        case BoxKind::Gap: l.gaps.Add(b); break;
        case BoxKind::Deadly: l.deadly.Add(b); break;
      }
    }
    l.gaps.Index();
    l.deadly.Index();
    l.longest = leg.longestBox;
    l.cum = &leg.cum;
    l.bend = &leg.bend;
    l.bendStart.clear();
    l.cumBase = leg.cum.empty() ? 0.0f : leg.cum.front();
    size_t count = leg.cum.empty() ? 1 : static_cast<size_t>((leg.cum.back() - l.cumBase) / kBucketLength) + 2;
    l.bendStart.resize(count, 0);
    size_t i = 0;  // upper_bound of each bucket's start, in one walk
    for (size_t b = 1; b < count && !leg.cum.empty(); ++b) {
      float at = l.cumBase + static_cast<float>(b) * kBucketLength;
      while (i < leg.cum.size() && !(at < leg.cum[i])) ++i;
      l.bendStart[b] = static_cast<uint32_t>(i);
    }
  }
}

}  // namespace bot
