// Prints one digest per C library function over the same few million inputs,
// for comparing the C libraries of two processors (scripts/cross-arm64.sh).
// The simulation takes sin, cos, exp, exp2 and pow from the C library, so
// those must agree; atan2, acos and tan are listed to show why engine/Trig.h
// has its own.
#include "engine/Trig.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

}  // namespace

int main(int argc, char** argv) {
  const long n = argc > 1 ? std::atol(argv[1]) : 4000000;
  struct Fn {
    const char* name;
    float (*f)(float a, float b);
  };
  // a in [0, 1), b a float of any size and sign; ranges as the game meets them.
  const Fn fns[] = {
      {"sin", [](float a, float) { return std::sin((a - 0.5f) * 2000.0f); }},
      {"cos", [](float a, float) { return std::cos((a - 0.5f) * 2000.0f); }},
      {"exp", [](float a, float) { return std::exp((a - 0.5f) * 40.0f); }},
      {"exp2", [](float a, float) { return std::exp2((a - 0.5f) * 40.0f); }},
      {"pow", [](float a, float) { return std::pow(2.0f, (a - 0.5f) * 20.0f); }},
      {"engine::Atan2", [](float a, float b) { return engine::Atan2(a - 0.5f, b); }},
      {"engine::Acos", [](float a, float) { return engine::Acos(a * 2.0f - 1.0f); }},
      {"engine::Tan", [](float a, float) { return engine::Tan((a - 0.5f) * 3.1f); }},
      {"libm-atan2", [](float a, float b) { return std::atan2(a - 0.5f, b); }},
      {"libm-acos", [](float a, float) { return std::acos(a * 2.0f - 1.0f); }},
      {"libm-tan", [](float a, float) { return std::tan((a - 0.5f) * 3.1f); }},
  };
  for (const Fn& fn : fns) {
    uint64_t h = 1469598103934665603ull;
    uint32_t x = 12345u;
    for (long i = 0; i < n; ++i) {
      x = x * 1664525u + 1013904223u;
      const float a = static_cast<float>(x >> 8) / 16777216.0f;
      uint32_t bb = (x * 2654435761u) & 0x3fffffffu;
      float b;
      std::memcpy(&b, &bb, sizeof b);
      if (x & 1) b = -b;
      h = (h ^ Bits(fn.f(a, b))) * 1099511628211ull;
    }
    std::printf("%s %016llx\n", fn.name, static_cast<unsigned long long>(h));
  }
  return 0;
}
