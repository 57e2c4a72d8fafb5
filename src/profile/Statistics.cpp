/*
 * Counts player statistics in an array indexed by Stat and converts them to and from text. Add
 * goes through Set, the one place that marks a change and calls listeners. FromText only returns
 * values; installing them with Replace clears the changed mark and calls no listener.
 */
#include "profile/Statistics.h"

#include "common/EnumNames.h"
#include "profile/SaveText.h"

#include <climits>

namespace {
bool Valid(Stat s) { return static_cast<size_t>(s) < Statistics::kCount; }
}  // namespace

int Statistics::Get(Stat s) const { return Valid(s) ? values_[static_cast<size_t>(s)] : 0; }

void Statistics::Set(Stat s, int value) {
  if (!Valid(s)) return;
  int& slot = values_[static_cast<size_t>(s)];
  if (slot == value) return;
  slot = value;
  changed_ = true;
  // Raised after the store, so a listener that calls Get sees the new value.
  listeners_[static_cast<size_t>(s)].Raise(s, value);
}

void Statistics::Add(Stat s, int amount) {
  // The wider sum cannot overflow. Adding 1 at INT_MAX gives INT_MAX again, which Set ignores.
  long long sum = static_cast<long long>(Get(s)) + amount;
  Set(s, static_cast<int>(sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : sum));
}

engine::Subscription Statistics::AddListener(Stat s, std::function<void(Stat, int)> fn) {
  if (!Valid(s)) return {};
  return listeners_[static_cast<size_t>(s)].Add(std::move(fn));
}

std::string Statistics::ToText(const Values& values) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (values[i] == 0) continue;
    if (!out.empty()) out += ';';
    out += kStatNames[i];
    out += '=';
    out += std::to_string(values[i]);
  }
  return out;
}

std::optional<Statistics::Values> Statistics::FromText(const std::string& text, std::vector<std::string>& unknown,
                                                      std::string* kept) {
  Values values{};
  if (text.empty()) return values;
  for (const std::string& entry : SaveText::Split(text, ';')) {
    if (entry.empty()) continue;
    size_t eq = entry.find('=');
    std::string name = entry.substr(0, eq);
    auto stat = common::ParseEnum<Stat>(name, true);
    auto value = eq == std::string::npos ? std::nullopt : SaveText::ParseInt(std::string_view(entry).substr(eq + 1));
    // Tested before the name, so an unknown stat with a bad or absent number also rejects the
    // whole text.
    if (!value) return std::nullopt;
    if (!stat) {
      unknown.push_back(name);
      SaveText::Keep(kept, entry, ';');
      continue;
    }
    values[static_cast<size_t>(*stat)] = *value;
  }
  return values;
}
