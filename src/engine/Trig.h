// Inverse trigonometry and tangent with the same last bits on every
// processor. The C library's atan2f, acosf and tanf round differently on
// x86-64 and 64-bit ARM for some inputs (scripts/cross-arm64.sh measures
// it), and one bit is enough for two runs with the same seed to part ways.
// These use only + - * / and sqrt, which IEEE 754 rounds alike everywhere
// once contraction into fused multiply-adds is off (CMakeLists.txt); sin,
// cos, exp and pow of the C library agree bit for bit, and the cross script
// keeps checking that they still do.
#pragma once

namespace engine {

float Atan2(float y, float x);  // radians in [-pi, pi], the C library's signs and edge cases
float Acos(float x);            // radians in [0, pi]; NaN outside [-1, 1]
float Tan(float x);

}  // namespace engine
