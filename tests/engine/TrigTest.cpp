// The processor-independent trigonometry must still be as accurate as the
// C library's, and keep its signs and edge cases.
#include "engine/Trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Distance in float steps from the double-precision reference.
double Ulps(float got, double want) {
  float w = static_cast<float>(want);
  double step = std::fabs(static_cast<double>(std::nextafter(w, std::numeric_limits<float>::infinity())) - w);
  return std::fabs(static_cast<double>(got) - want) / step;
}

}  // namespace

TEST(Trig, WithinAFloatStepOfTheTrueValueAcrossTheRange) {
  double worstAtan = 0, worstAcos = 0, worstTan = 0;
  uint32_t r = 7;
  auto next = [&] {
    r = r * 1664525u + 1013904223u;
    return static_cast<float>(r >> 8) / 16777216.0f;  // [0, 1)
  };
  for (int i = 0; i < 200000; ++i) {
    // Directions of every size and quadrant, as track and camera code meet them.
    float y = (next() - 0.5f) * std::pow(10.0f, next() * 8 - 4), x = (next() - 0.5f) * std::pow(10.0f, next() * 8 - 4);
    worstAtan = std::max(worstAtan, Ulps(engine::Atan2(y, x), std::atan2(static_cast<double>(y), x)));
    float c = next() * 2 - 1;
    worstAcos = std::max(worstAcos, Ulps(engine::Acos(c), std::acos(static_cast<double>(c))));
    float t = (next() - 0.5f) * 3.0f;
    worstTan = std::max(worstTan, Ulps(engine::Tan(t), std::tan(static_cast<double>(t))));
  }
  EXPECT_LE(worstAtan, 1.0);
  EXPECT_LE(worstAcos, 1.0);
  EXPECT_LE(worstTan, 2.0);  // sinf and cosf each round once before the quotient
}

TEST(Trig, EdgeCasesMatchTheCLibrary) {
  const float inf = std::numeric_limits<float>::infinity();
  const float pairs[][2] = {{0.0f, 0.0f},  {-0.0f, 0.0f}, {0.0f, -0.0f}, {-0.0f, -0.0f}, {1.0f, 0.0f},  {-1.0f, 0.0f},
                            {0.0f, -1.0f}, {-0.0f, -1.0f}, {1.0f, 1.0f},  {-1.0f, -1.0f}, {inf, 1.0f},   {1.0f, inf},
                            {1.0f, -inf},  {-inf, -inf},  {inf, inf},    {3e-39f, 1.0f}, {1.0f, 3e-39f}, {1e30f, -1e-30f}};
  for (const auto& p : pairs) {
    float want = std::atan2(p[0], p[1]), got = engine::Atan2(p[0], p[1]);
    EXPECT_NEAR(got, want, 1e-6f) << p[0] << "," << p[1];
    EXPECT_EQ(std::signbit(got), std::signbit(want)) << p[0] << "," << p[1];
  }
  EXPECT_TRUE(std::isnan(engine::Atan2(std::nanf(""), 1.0f)));
  EXPECT_EQ(engine::Acos(1.0f), 0.0f);
  EXPECT_FLOAT_EQ(engine::Acos(-1.0f), static_cast<float>(M_PI));
  EXPECT_FLOAT_EQ(engine::Acos(0.0f), static_cast<float>(M_PI / 2));
  EXPECT_TRUE(std::isnan(engine::Acos(1.0000001f)));
  EXPECT_TRUE(std::isnan(engine::Acos(std::nanf(""))));
  EXPECT_EQ(engine::Tan(0.0f), 0.0f);
}
