/*
 * Turns profile values into save-file text and back. The parsers return an empty optional for text
 * they refuse, while Split and UnescapeField accept any text. Split is the shared base of the list
 * reader here and of the map templates in the header. Nothing is kept between calls, so they can
 * run in any order.
 */
#include "profile/SaveText.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace SaveText {

// Returns at least one part and keeps empty ones: "a,,b" gives "a", "" and "b", and empty text
// gives one empty part.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    if (at == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::string EscapeField(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      // The escape sign must itself be escaped, or a literal "%2C" in the text would come back as
      // a comma.
      case '%': out += "%25"; break;
      case ',': out += "%2C"; break;
      case ';': out += "%3B"; break;
      default: out += c;
    }
  }
  return out;
}

std::string UnescapeField(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      // Setting bit 0x20 lowers "C" and "B" and leaves "5" unchanged, so both letter cases are
      // read. Decoded output is not scanned again: "%252C" becomes "%2C". Other sequences, such as
      // "%41" or a "%" at the end, stay as they are.
      char a = text[i + 1], b = static_cast<char>(text[i + 2] | 0x20);
      if (a == '2' && b == '5') { out += '%'; i += 2; continue; }
      if (a == '2' && b == 'c') { out += ','; i += 2; continue; }
      if (a == '3' && b == 'b') { out += ';'; i += 2; continue; }
    }
    out += text[i];
  }
  return out;
}

std::string FormatInt(int64_t v) { return std::to_string(v); }

namespace {

std::string_view Trim(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

template <typename T>
std::optional<T> ParseSigned(std::string_view text) {
  std::string_view s = Trim(text);
  bool plus = !s.empty() && s.front() == '+';
  if (plus) s.remove_prefix(1);
  // from_chars accepts a leading "-" but no "+", so the plus was removed above. This refuses what
  // that would let through, such as "+-5", as well as blank text and a lone "+".
  if (s.empty() || s.front() == '+' || (plus && s.front() == '-')) return std::nullopt;
  T v{};
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The end check refuses trailing text such as "12x". Overflow sets ec: "2147483648" fails as
  // int32_t but reads as int64_t.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

// Signs and blanks are refused. On failure out may hold a partial number, so callers must not use
// it.
bool Digits(std::string_view s, size_t at, size_t count, int& out) {
  if (at + count > s.size()) return false;
  out = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

std::optional<int32_t> ParseInt(std::string_view text) { return ParseSigned<int32_t>(text); }
std::optional<int64_t> ParseLong(std::string_view text) { return ParseSigned<int64_t>(text); }

const char* FormatBool(bool v) { return v ? "True" : "False"; }

std::optional<bool> ParseBool(std::string_view text) {
  if (common::EqualsIgnoreCase(text, "True")) return true;
  if (common::EqualsIgnoreCase(text, "False")) return false;
  return std::nullopt;
}

std::string FormatTimestamp(Timestamp t) {
  using namespace std::chrono;
  // The form has four digits of year; a time outside them would write a
  // value no reader accepts, so it is kept to the nearest one that fits.
  static const Timestamp kLast = sys_days{year{9999} / 12 / 31} + hours{23} + minutes{59} + seconds{59};
  t = std::clamp(t, timestamp::kMinDate, kLast);
  // Flooring keeps the time of day non-negative before 1970: one second before the epoch is
  // 23:59:59 on 12/31/1969, where truncation would give 01/01/1970 and minus one second.
  sys_days day = floor<days>(t);
  year_month_day ymd{day};
  hh_mm_ss<seconds> hms{t - day};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02u/%02u/%04d %02d:%02d:%02d", static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()), static_cast<int>(hms.hours().count()),
                static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
  return buf;
}

std::optional<Timestamp> ParseTimestamp(std::string_view s) {
  using namespace std::chrono;
  // MM/dd/yyyy HH:mm:ss: 19 characters, nothing around it.
  if (s.size() != 19 || s[2] != '/' || s[5] != '/' || s[10] != ' ' || s[13] != ':' || s[16] != ':') return std::nullopt;
  int mo, d, y, h, mi, se;
  if (!Digits(s, 0, 2, mo) || !Digits(s, 3, 2, d) || !Digits(s, 6, 4, y) || !Digits(s, 11, 2, h) ||
      !Digits(s, 14, 2, mi) || !Digits(s, 17, 2, se))
    return std::nullopt;
  year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // Year 0 needs its own test because chrono accepts it. Hour 24 and second 60 are refused.
  if (y < 1 || !ymd.ok() || h > 23 || mi > 59 || se > 59) return std::nullopt;
  return sys_days{ymd} + hours{h} + minutes{mi} + seconds{se};
}

std::string FormatIntList(const std::vector<int>& list) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(list[i]);
  }
  return out;
}

std::optional<std::vector<int>> ParseIntList(const std::string& text) {
  std::vector<int> list;
  // Needed because Split would return one empty piece, which ParseInt refuses. For the same reason
  // "1,,2" makes the whole list unreadable.
  if (text.empty()) return list;
  for (const std::string& piece : Split(text, ',')) {
    auto v = ParseInt(piece);
    if (!v) return std::nullopt;
    list.push_back(*v);
  }
  return list;
}

}  // namespace SaveText
