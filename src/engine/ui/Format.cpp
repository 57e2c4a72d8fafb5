/*
 * Turns numbers and text into display strings. StringFormat scans a pattern, copies plain
 * characters and hands each valid placeholder to FormatValue, which picks a standard letter format
 * or passes the rest to Custom. The decimal formats build on Fixed, which splits the absolute
 * value into integer and fraction text, so the sign is decided separately by IsNegative and
 * grouping sees digits alone.
 */
#include "engine/ui/Format.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine::ui {
namespace {

// A comma follows a digit when the number of digits left is a non-zero multiple of three: in
// "12345" that is after the 2, giving "12,345".
std::string Group(const std::string& digits) {
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    out += digits[static_cast<size_t>(i)];
    int left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out += ',';
  }
  return out;
}

// Fixed-point text of |v| with decimals, split at the point.
void Fixed(double v, int decimals, std::string& integer, std::string& fraction) {
  // The largest double has 309 integer digits, which fit with room for decimals; snprintf cuts off
  // anything longer.
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(v));
  std::string s = buf;
  size_t dot = s.find('.');
  integer = dot == std::string::npos ? s : s.substr(0, dot);
  fraction = dot == std::string::npos ? "" : s.substr(dot + 1);
}

bool IsNegative(double v, int decimals) {
  // -0.001 shown with no decimals is "0", not "-0".
  double scale = std::pow(10.0, decimals);
  return v < 0.0 && std::round(std::fabs(v) * scale) > 0.0;
}

// |value| without overflow at the smallest long long.
unsigned long long Magnitude(long long v) {
  return v < 0 ? static_cast<unsigned long long>(-(v + 1)) + 1ULL : static_cast<unsigned long long>(v);
}

double AsDouble(const FormatArg& a) {
  if (const auto* i = std::get_if<long long>(&a)) return static_cast<double>(*i);
  if (const auto* d = std::get_if<double>(&a)) return *d;
  // Text that does not start with a number reads as 0.
  return std::strtod(std::get<std::string>(a).c_str(), nullptr);
}

// Zeros are digits that must appear and '#' marks optional decimals. For 1234.5 with "#,##0.0#",
// Fixed gives "1234" and "50", the optional last zero is dropped, and the result is "1,234.5".
std::string Custom(double v, const std::string& format) {
  size_t dot = format.find('.');
  std::string ip = format.substr(0, dot), fp = dot == std::string::npos ? "" : format.substr(dot + 1);
  int minInt = 0, decimals = 0, minDecimals = 0;
  bool grouping = ip.find(',') != std::string::npos;
  for (char c : ip)
    if (c == '0') ++minInt;
  for (char c : fp) {
    if (c == '0') ++minDecimals;
    if (c == '0' || c == '#') ++decimals;
  }
  std::string integer, fraction;
  Fixed(v, decimals, integer, fraction);
  while (static_cast<int>(fraction.size()) > minDecimals && !fraction.empty() && fraction.back() == '0') fraction.pop_back();
  // Without a '0' before the point a zero integer part vanishes, so 0.5 with "#.##" prints ".5".
  if (integer == "0" && minInt == 0) integer.clear();
  while (static_cast<int>(integer.size()) < minInt) integer = "0" + integer;
  // Grouping comes after the zero padding, so the padded digits are grouped as well.
  if (grouping) integer = Group(integer);
  std::string out = (IsNegative(v, decimals) ? "-" : "") + integer;
  if (!fraction.empty()) out += "." + fraction;
  return out;
}

}  // namespace

std::string PadDigits(long long value, int width) {
  std::string digits = std::to_string(Magnitude(value));
  while (static_cast<int>(digits.size()) < width) digits = "0" + digits;
  return (value < 0 ? "-" : "") + digits;
}

std::string GroupThousands(long long value) {
  std::string digits = std::to_string(Magnitude(value));
  return (value < 0 ? "-" : "") + Group(digits);
}

std::string FormatValue(const FormatArg& value, const std::string& format) {
  if (const auto* s = std::get_if<std::string>(&value))
    if (format.empty()) return *s;
  if (format.empty()) {
    if (const auto* i = std::get_if<long long>(&value)) return std::to_string(*i);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", AsDouble(value));
    return buf;
  }
  char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
  bool standard = std::isalpha(static_cast<unsigned char>(format[0])) != 0;
  // -1 means no precision was given: N, F and P then use two decimals, while D and X add no
  // padding.
  int precision = -1;
  if (standard && format.size() > 1) precision = std::atoi(format.c_str() + 1);
  double v = AsDouble(value);
  if (standard) {
    std::string integer, fraction;
    switch (kind) {
      // llround takes halves away from zero, so 2.5 prints as 3.
      case 'D': return PadDigits(static_cast<long long>(std::llround(v)), std::max(0, precision));
      case 'N': {
        int d = precision < 0 ? 2 : precision;
        Fixed(v, d, integer, fraction);
        std::string out = (IsNegative(v, d) ? "-" : "") + Group(integer);
        return fraction.empty() ? out : out + "." + fraction;
      }
      case 'F': {
        int d = precision < 0 ? 2 : precision;
        Fixed(v, d, integer, fraction);
        std::string out = (IsNegative(v, d) ? "-" : "") + integer;
        return fraction.empty() ? out : out + "." + fraction;
      }
      case 'P': {
        int d = precision < 0 ? 2 : precision;
        // The value is scaled before rounding, so 0.256 with "P0" becomes 25.6 and prints "26%".
        Fixed(v * 100.0, d, integer, fraction);
        std::string out = (IsNegative(v * 100.0, d) ? "-" : "") + Group(integer);
        return (fraction.empty() ? out : out + "." + fraction) + "%";
      }
      case 'X': {
        char buf[32];
        // The cast makes a negative value wrap, so -1 prints as sixteen F digits.
        std::snprintf(buf, sizeof buf, format[0] == 'x' ? "%llx" : "%llX", static_cast<unsigned long long>(std::llround(v)));
        std::string s = buf;
        while (static_cast<int>(s.size()) < precision) s = "0" + s;
        return s;
      }
      default: return format;  // an unknown letter prints itself, as a custom format would
    }
  }
  return Custom(v, format);
}

std::string StringFormat(const std::string& pattern, const std::vector<FormatArg>& args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    // Doubled braces are tested before placeholders, otherwise "{{" would open one.
    if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
      out += '}';
      i += 2;
      continue;
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    size_t close = pattern.find('}', i);
    if (close == std::string::npos) {
      out += pattern.substr(i);
      break;
    }
    std::string inner = pattern.substr(i + 1, close - i - 1);
    std::string format;
    // The colon is split off before the comma is looked for, so the comma in "{0:#,##0}" stays in
    // the format and is not taken for a width.
    size_t colon = inner.find(':');
    if (colon != std::string::npos) {
      format = inner.substr(colon + 1);
      inner = inner.substr(0, colon);
    }
    int width = 0;
    size_t comma = inner.find(',');
    if (comma != std::string::npos) {
      width = std::atoi(inner.c_str() + comma + 1);
      inner = inner.substr(0, comma);
    }
    bool numeric = !inner.empty();
    for (char d : inner)
      if (!std::isdigit(static_cast<unsigned char>(d))) numeric = false;
    // A name that is not a number gets an index just past the end, so it is copied as written,
    // like a missing argument.
    size_t index = numeric ? static_cast<size_t>(std::atoi(inner.c_str())) : args.size();
    if (index >= args.size()) {
      out += pattern.substr(i, close - i + 1);
    } else {
      std::string v = FormatValue(args[index], format);
      // A positive width pads on the left and a negative one on the right: 42 in "{0,5}" gets
      // three spaces before it. Text longer than the width is kept whole.
      int pad = std::abs(width) - static_cast<int>(v.size());
      if (pad > 0) v = width > 0 ? std::string(static_cast<size_t>(pad), ' ') + v : v + std::string(static_cast<size_t>(pad), ' ');
      out += v;
    }
    i = close + 1;
  }
  return out;
}

}  // namespace engine::ui
