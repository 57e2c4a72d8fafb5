// Enumerations whose names are stored in data files (catalogues, the save
// file) declare their names once, in value order, through an EnumNames
// overload found by argument-dependent lookup:
//   std::span<const std::string_view> EnumNames(PropType);
// These helpers turn values into names and names back into values. Values
// must run 0..N-1; an empty name marks a value that is never written.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace common {

inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

template <typename E>
constexpr size_t EnumCount() {
  return EnumNames(E{}).size();
}

// The name of a value; empty for a value outside the table.
template <typename E>
std::string_view EnumName(E value) {
  auto names = EnumNames(E{});
  auto i = static_cast<long long>(value);
  if (i < 0 || static_cast<size_t>(i) >= names.size()) return {};
  return names[static_cast<size_t>(i)];
}

// The value with that name; nothing for an unknown (or empty) name.
template <typename E>
std::optional<E> ParseEnum(std::string_view name, bool ignoreCase = false) {
  if (name.empty()) return std::nullopt;
  auto names = EnumNames(E{});
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty()) continue;
    if (ignoreCase ? EqualsIgnoreCase(names[i], name) : names[i] == name) return static_cast<E>(i);
  }
  return std::nullopt;
}

// True for a value that has a name.
template <typename E>
bool IsNamedEnum(E value) {
  return !EnumName(value).empty();
}

}  // namespace common
