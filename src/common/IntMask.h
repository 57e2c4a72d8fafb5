// An integer used as a set of 32 flags; the index is taken modulo 32.
#pragma once

#include <cstdint>

namespace common {

class IntMask {
 public:
  constexpr IntMask() = default;
  constexpr IntMask(int32_t value) : value_(static_cast<uint32_t>(value)) {}  // NOLINT: converts like an int

  constexpr bool Get(int index) const { return (value_ >> Bit(index)) & 1u; }
  constexpr void Set(int index, bool on) {
    if (on)
      value_ |= 1u << Bit(index);
    else
      value_ &= ~(1u << Bit(index));
  }
  constexpr bool operator[](int index) const { return Get(index); }
  constexpr operator int32_t() const { return static_cast<int32_t>(value_); }  // NOLINT
  constexpr int32_t value() const { return static_cast<int32_t>(value_); }

 private:
  static constexpr int Bit(int index) { return index & 31; }
  uint32_t value_ = 0;
};

}  // namespace common
