#include "engine/Trig.h"

#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2;
constexpr double kSqrt3 = 1.73205080756887729353;
constexpr double kTanPi12 = 0.26794919243112270647;  // 2 - sqrt(3)

// atan of x >= 0 in double. After the reductions |x| <= tan(pi/12), where
// the series' twelfth term is below double precision, so the float result is
// as good as the C library's.
double AtanNonNegative(double x) {
  double base = 0.0;
  const bool inverted = x > 1.0;
  if (inverted) x = 1.0 / x;
  if (x > kTanPi12) {
    x = (x * kSqrt3 - 1.0) / (x + kSqrt3);
    base = kPi / 6;
  }
  const double x2 = x * x;
  double sum = 0.0;  // 1 - x2/3 + x2^2/5 - ... by Horner's rule
  for (int k = 23; k >= 1; k -= 2) sum = (k % 4 == 1 ? 1.0 : -1.0) / k + x2 * sum;
  const double a = base + x * sum;
  return inverted ? kHalfPi - a : a;
}

// The angle of the point (across, along) with both >= 0, not both 0.
double AtanRatio(double across, double along) {
  return across <= along ? AtanNonNegative(across / along) : kHalfPi - AtanNonNegative(along / across);
}

}  // namespace

float Atan2(float y, float x) {
  if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<float>::quiet_NaN();
  const bool yNeg = std::signbit(y), xNeg = std::signbit(x);
  const double ay = std::fabs(static_cast<double>(y)), ax = std::fabs(static_cast<double>(x));
  double a;
  if (ay == 0.0) {
    a = 0.0;  // atan2(+-0, +x) = +-0, atan2(+-0, -x) = +-pi below
  } else if (ax == 0.0) {
    a = kHalfPi;
  } else if (std::isinf(ax) && std::isinf(ay)) {
    a = kPi / 4;
  } else {
    a = AtanRatio(ay, ax);
  }
  if (xNeg) a = kPi - a;
  return static_cast<float>(yNeg ? -a : a);
}

float Acos(float x) {
  if (!(x >= -1.0f && x <= 1.0f)) return std::numeric_limits<float>::quiet_NaN();
  const double d = x;
  // (1 - d) and (1 + d) are exact for a float d, so the root loses nothing near +-1.
  const double s = std::sqrt((1.0 - d) * (1.0 + d));
  return static_cast<float>(d >= 0.0 ? AtanRatio(s, d) : kPi - AtanRatio(s, -d));
}

float Tan(float x) {
  // sinf and cosf agree across processors; the quotient is taken in double
  // and rounded once.
  return static_cast<float>(static_cast<double>(std::sin(x)) / static_cast<double>(std::cos(x)));
}

}  // namespace engine
