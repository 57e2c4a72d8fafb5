/*
 * Turns a colour's text into four bytes and back; Parse puts each of the four parts through the
 * same range check.
 */
#include "progression/Color32.h"

#include "profile/SaveText.h"

#include <charconv>
#include <vector>

namespace {

uint8_t Byte(const std::string& part) {
  // Outer spaces are trimmed, then the number must fill the rest: " 12 " gives 12, while "1 2" and
  // "256" give 0.
  size_t b = part.find_first_not_of(' ');
  size_t e = part.find_last_not_of(' ');
  if (b == std::string::npos) return 0;
  int v = 0;
  auto [end, ec] = std::from_chars(part.data() + b, part.data() + e + 1, v);
  if (ec != std::errc() || end != part.data() + e + 1 || v < 0 || v > 255) return 0;
  return static_cast<uint8_t>(v);
}

}  // namespace

Color32 Color32::Parse(const std::string& text) {
  std::vector<std::string> parts = SaveText::Split(text, ',');
  if (parts.size() < 4) return {};
  return {Byte(parts[0]), Byte(parts[1]), Byte(parts[2]), Byte(parts[3])};
}

std::string Color32::ToString() const {
  return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + "," + std::to_string(a);
}
