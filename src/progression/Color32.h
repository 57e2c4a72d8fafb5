// A colour of four bytes as the catalogues write it: "r,g,b,a" in decimal.
#pragma once

#include <cstdint>
#include <string>

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Color32&) const = default;

  // Fewer than four parts give all zero; a part that is not a byte gives 0.
  static Color32 Parse(const std::string& text);
  std::string ToString() const;
};
