// The search's tables must answer exactly as a scan of the corridor does,
// or the bot's plans change: before a leg's first box or point, past its
// last, on bucket edges (and a hair either side), for boxes longer than a
// bucket, repeated points, and legs with no boxes or bends at all.
#include "app/BotLookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using bot::Box;
using bot::BoxKind;

bool ScanGap(const bot::Corridor& c, int leg, float s, float u) {
  bool gap = false;
  c.ForBoxes(leg, s, s, [&](const Box& b) {
    if (b.kind == BoxKind::Gap && u >= b.u0 - 0.5f && u <= b.u1 + 0.5f) gap = true;
  });
  return gap;
}

bool ScanDeadly(const bot::Corridor& c, int leg, float s0, float s1, float u0, float u1, float h0, float h1) {
  bool hit = false;
  c.ForBoxes(leg, s0, s1, [&](const Box& b) {
    if (b.kind == BoxKind::Deadly && !(b.u1 < u0 || b.u0 > u1) && !(b.h1 < h0 || b.h0 > h1)) hit = true;
  });
  return hit;
}

bot::Corridor Fixture() {
  bot::Corridor c;
  bot::Leg leg;
  // Points on and off the 8-unit bucket edges, one repeated; the first is
  // not at zero, so a runner can be before the leg's start.
  leg.cum = {3.0f, 8.0f, 8.0f, 16.0f, 16.5f, 40.0f, 41.0f, 100.0f};
  for (size_t i = 0; i < leg.cum.size(); ++i) leg.points.push_back({0.0f, 0.0f, leg.cum[i]});
  for (size_t i = 0; i + 1 < leg.cum.size(); ++i) leg.bend.push_back(0.01f * static_cast<float>(i + 1));
  leg.boxes = {
      {5.0f, 6.0f, -5.0f, 5.0f, -10.0f, 0.0f, BoxKind::Gap},
      {8.0f, 70.0f, 15.0f, 25.0f, 0.0f, 8.0f, BoxKind::Deadly},  // long: reaches over many buckets
      {16.0f, 16.0f, -25.0f, -15.0f, 0.0f, 40.0f, BoxKind::Deadly},
      {16.0f, 24.0f, -5.0f, 5.0f, -10.0f, 0.0f, BoxKind::Gap},
      {23.9f, 24.1f, -5.0f, 5.0f, 2.0f, 4.0f, BoxKind::Deadly},
      {48.0f, 49.0f, 15.0f, 25.0f, -10.0f, 0.0f, BoxKind::Gap},
      {90.0f, 97.0f, -25.0f, 25.0f, 6.0f, 12.0f, BoxKind::Deadly},
  };
  std::sort(leg.boxes.begin(), leg.boxes.end(), [](const Box& a, const Box& b) { return a.s0 < b.s0; });
  for (const Box& b : leg.boxes) leg.longestBox = std::max(leg.longestBox, b.s1 - b.s0);
  c.legs.push_back(leg);
  c.legs.emplace_back();  // nothing on it: no points, no boxes
  bot::Leg gapsOnly;
  gapsOnly.cum = {0.0f, 10.0f};
  gapsOnly.bend = {0.0f};
  gapsOnly.boxes = {{2.0f, 4.0f, -5.0f, 5.0f, -10.0f, 0.0f, BoxKind::Gap}};
  gapsOnly.longestBox = 2.0f;
  c.legs.push_back(gapsOnly);
  return c;
}

TEST(BotLookup, AnswersLikeAScanOfTheCorridor) {
  const bot::Corridor c = Fixture();
  bot::BoxLookup lookup;
  lookup.Build(c);
  std::vector<float> at;
  for (float s = -30.0f; s <= 140.0f; s += 0.25f) at.push_back(s);
  for (float edge : {0.0f, 3.0f, 5.0f, 8.0f, 16.0f, 16.5f, 21.0f, 24.0f, 32.0f, 37.0f, 40.0f, 48.0f, 70.0f, 100.0f, 104.0f}) {
    at.push_back(edge);
    at.push_back(std::nextafter(edge, -1e9f));
    at.push_back(std::nextafter(edge, 1e9f));
  }
  int gaps = 0, hits = 0;
  for (int leg = 0; leg < 3; ++leg) {
    for (float s : at) {
      SCOPED_TRACE(::testing::Message() << "leg " << leg << " s " << s);
      ASSERT_EQ(lookup.BendAt(leg, s), c.legs[static_cast<size_t>(leg)].BendAt(s));
      for (float u : {-20.0f, 0.0f, 5.4f, 20.0f}) {
        bool gap = ScanGap(c, leg, s, u);
        ASSERT_EQ(lookup.InGap(leg, s, u), gap) << "u " << u;
        gaps += gap;
        for (float reach : {0.0f, 5.0f, 20.0f}) {
          bool hit = ScanDeadly(c, leg, s - reach, s + reach, u - 3.5f, u + 3.5f, 1.0f, 15.0f);
          ASSERT_EQ(lookup.Deadly(leg, s - reach, s + reach, u - 3.5f, u + 3.5f, 1.0f, 15.0f), hit) << "u " << u;
          hits += hit;
        }
      }
    }
  }
  // The fixture must put both answers to the test.
  EXPECT_GT(gaps, 0);
  EXPECT_GT(hits, 0);
}

// A table built for one corridor and then another answers for the second.
TEST(BotLookup, ABuildReplacesTheLastCorridorsTables) {
  bot::Corridor first = Fixture(), second;
  second.legs.emplace_back();
  second.legs[0].cum = {0.0f, 50.0f};
  second.legs[0].bend = {0.5f};
  bot::BoxLookup lookup;
  lookup.Build(first);
  ASSERT_TRUE(lookup.InGap(0, 5.5f, 0.0f));
  lookup.Build(second);
  EXPECT_FALSE(lookup.InGap(0, 5.5f, 0.0f));
  EXPECT_FALSE(lookup.Deadly(0, 20.0f, 20.0f, 15.0f, 25.0f, 0.0f, 8.0f));
  EXPECT_EQ(lookup.BendAt(0, 10.0f), 0.5f);
}

}  // namespace
