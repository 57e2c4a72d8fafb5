// The text forms of the profile's values in the save file. Readers answer
// "nothing" for text they cannot read, and each caller decides whether that
// means the key's default or an unreadable copy.
#pragma once

#include "common/EnumNames.h"
#include "profile/Timestamp.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SaveText {

std::vector<std::string> Split(const std::string& text, char sep);

// Free text inside a ","- or ";"-separated form. Only "%", "," and ";" are
// escaped (as %25, %2C, %3B), so text without them reads the same in old and
// new files.
std::string EscapeField(const std::string& text);
std::string UnescapeField(const std::string& text);

std::string FormatInt(int64_t v);
// Surrounding white space and one sign are allowed; nothing on overflow.
std::optional<int32_t> ParseInt(std::string_view text);
std::optional<int64_t> ParseLong(std::string_view text);

const char* FormatBool(bool v);
// "True" or "False" in any letter case.
std::optional<bool> ParseBool(std::string_view text);

// "MM/dd/yyyy HH:mm:ss", always UTC.
std::string FormatTimestamp(Timestamp t);
// Only that form; a date that does not exist (30 February) is refused.
std::optional<Timestamp> ParseTimestamp(std::string_view text);

std::string FormatIntList(const std::vector<int>& list);
// Nothing when any element is not a number. Empty text is an empty list.
std::optional<std::vector<int>> ParseIntList(const std::string& text);

// name,value,name,value,...: each value written by format.
template <typename E, typename V, typename Format>
std::string FormatNameValueMap(const std::map<E, V>& map, Format format) {
  std::string out;
  for (const auto& [k, v] : map) {
    if (!out.empty()) out += ',';
    out += common::EnumName(k);
    out += ',';
    out += format(v);
  }
  return out;
}

// Pairs with an unknown name or a value parse cannot read are skipped; the
// names skipped are added to `unknown` so the caller can warn.
// Adds text to a kept list of entries, with the list's separator.
inline void Keep(std::string* kept, const std::string& text, char separator) {
  if (!kept) return;
  if (!kept->empty()) *kept += separator;
  *kept += text;
}
// A formatted map with the kept entries after it.
inline std::string WithKept(std::string text, const std::string& kept, char separator) {
  if (kept.empty()) return text;
  if (!text.empty()) text += separator;
  return text + kept;
}

// Entries whose name is not an enumerator go to `kept` as they were (a
// newer build's), besides being listed in `unknown`.
template <typename E, typename V, typename Parse>
std::map<E, V> ParseNameValueMap(const std::string& text, std::vector<std::string>& unknown, Parse parse,
                                 std::string* kept = nullptr) {
  std::map<E, V> map;
  if (text.empty()) return map;
  std::vector<std::string> p = Split(text, ',');
  for (size_t i = 0; i + 1 < p.size(); i += 2) {
    auto key = common::ParseEnum<E>(p[i]);
    auto value = parse(p[i + 1]);
    if (key && value) {
      map[*key] = *value;
    } else {
      unknown.push_back(p[i]);
      if (!key) Keep(kept, p[i] + "," + p[i + 1], ',');
    }
  }
  return map;
}

// name,True,name,False,...
template <typename E>
std::string FormatNameBoolMap(const std::map<E, bool>& map) {
  return FormatNameValueMap(map, [](bool v) { return FormatBool(v); });
}
template <typename E>
std::map<E, bool> ParseNameBoolMap(const std::string& text, std::vector<std::string>& unknown,
                                   std::string* kept = nullptr) {
  return ParseNameValueMap<E, bool>(text, unknown, [](const std::string& v) { return ParseBool(v); }, kept);
}

// name,number,name,number,...
template <typename E>
std::string FormatNameIntMap(const std::map<E, int>& map) {
  return FormatNameValueMap(map, [](int v) { return FormatInt(v); });
}
template <typename E>
std::map<E, int> ParseNameIntMap(const std::string& text, std::vector<std::string>& unknown,
                                 std::string* kept = nullptr) {
  return ParseNameValueMap<E, int>(text, unknown, [](const std::string& v) { return ParseInt(v); }, kept);
}

// name-1,2;name-3
template <typename E>
std::string FormatNameIntListMap(const std::map<E, std::vector<int>>& map) {
  std::string out;
  for (const auto& [k, v] : map) {
    if (!out.empty()) out += ';';
    out += common::EnumName(k);
    out += '-';
    out += FormatIntList(v);
  }
  return out;
}

// Entries need exactly one "-" and a known name; numbers that cannot be read
// become 0. "name-" is an empty list (it is what an empty list writes).
template <typename E>
std::map<E, std::vector<int>> ParseNameIntListMap(const std::string& text, std::vector<std::string>& unknown,
                                                  std::string* kept = nullptr) {
  std::map<E, std::vector<int>> map;
  if (text.empty()) return map;
  for (const std::string& entry : Split(text, ';')) {
    if (entry.empty()) continue;
    std::vector<std::string> halves = Split(entry, '-');
    auto key = halves.size() == 2 ? common::ParseEnum<E>(halves[0]) : std::nullopt;
    if (!key) {
      unknown.push_back(entry);
      if (halves.size() == 2) Keep(kept, entry, ';');
      continue;
    }
    std::vector<int> list;
    if (!halves[1].empty())
      for (const std::string& n : Split(halves[1], ',')) list.push_back(ParseInt(n).value_or(0));
    map[*key] = std::move(list);
  }
  return map;
}

}  // namespace SaveText
