/*
 * Reads, changes and writes the player's helmet customisation text. Its form is
 * helmet=theme#owned:active:seen, with commas between themes and semicolons between helmets.
 * ParseUserData splits off the helmets and GetUserValues their themes, so that a malformed item
 * costs no more than its own helmet. The setters change the parsed list and raise the dirty flag,
 * and UserDataToString writes the list back together with the themes kept aside as text.
 */
#include "progression/HelmetUserData.h"

#include "common/EnumNames.h"
#include "engine/Log.h"

#include <stdexcept>

namespace {

// Empty parts are included: "a,,b" gives three parts, and empty text gives one empty part. That is
// why the lists of helmets and themes are tested for empty text before they are split.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

// Throws on any other word, which loses the whole helmet and not just the theme.
bool ParseFlag(const std::string& text) {
  if (common::EqualsIgnoreCase(text, "True")) return true;
  if (common::EqualsIgnoreCase(text, "False")) return false;
  throw std::invalid_argument("'" + text + "' is not True or False");
}

const char* Flag(bool b) { return b ? "True" : "False"; }

// One helmet's themes. Failures that lose the whole item throw; the ones the
// format forgives are logged and leave the helmet with fewer themes. A theme
// this build does not know is a newer build's: it is not played, and goes to
// `kept` as it came so the save writes it back.
HelmetUserData::ThemeList GetUserValues(const std::string& rawValues, std::string& kept) {
  HelmetUserData::ThemeList themes;
  if (rawValues.empty()) return themes;
  std::vector<std::string> parts;
  for (const std::string& part : Split(rawValues, ',')) {
    size_t hash = part.find('#');
    if (hash == std::string::npos) throw std::invalid_argument("theme '" + part + "' has no '#'");
    // Checked before the flags are looked at, so an unknown theme may carry flags of any form. It
    // also does not count towards the limit of two below.
    if (!common::ParseEnum<HelmetThemes::ThemeIdentifier>(std::string_view(part).substr(0, hash))) {
      engine::Log::Info("Helmet theme '" + part.substr(0, hash) + "' is not known; kept as it was.");
      kept += kept.empty() ? part : "," + part;
      continue;
    }
    parts.push_back(part);
  }
  // More than two known themes drop all the known ones, while the kept text still reaches the
  // caller.
  if (parts.size() > 2) {
    engine::Log::Error("Incorrect number of themes for a specific helm.");
    return themes;
  }
  for (const std::string& part : parts) {
    size_t hash = part.find('#');
    auto id = common::ParseEnum<HelmetThemes::ThemeIdentifier>(std::string_view(part).substr(0, hash));
    std::vector<std::string> flags = Split(part.substr(hash + 1), ':');
    // A wrong number of flags loses this theme alone; the helmet's other theme is still read.
    if (flags.size() != 3) {
      engine::Log::Error("Incorrect number of values for a specific theme.");
      continue;
    }
    HelmetUserData::UserData d{ParseFlag(flags[0]), ParseFlag(flags[1]), ParseFlag(flags[2])};
    themes.emplace_back(*id, d);
  }
  return themes;
}

}  // namespace

HelmetUserData::HelmList HelmetUserData::ParseUserData(const std::string& rawData, KeptThemes* keptThemes) {
  HelmList result;
  if (rawData.empty()) return result;
  for (const std::string& item : Split(rawData, ';')) {
    try {
      size_t eq = item.find('=');
      if (eq == std::string::npos) throw std::invalid_argument("no '=' in '" + item + "'");
      auto helmet = common::ParseEnum<Helmets::HelmType>(std::string_view(item).substr(0, eq), true);
      if (!helmet) throw std::invalid_argument("'" + item.substr(0, eq) + "' is not a helmet");
      // The first entry of a helmet wins; a second one is logged and dropped.
      for (const auto& [h, _] : result)
        if (h == *helmet) throw std::invalid_argument("'" + item.substr(0, eq) + "' appears twice");
      std::string kept;
      ThemeList themes = GetUserValues(item.substr(eq + 1), kept);
      // Reached only when the whole item was read, so an item that throws leaves neither themes
      // nor kept text behind.
      result.emplace_back(*helmet, std::move(themes));
      if (keptThemes && !kept.empty()) keptThemes->emplace(*helmet, std::move(kept));
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("HelmetCustomizationData parse failed for item ERROR = ") + e.what());
    }
  }
  return result;
}

std::string HelmetUserData::UserDataToString() const {
  std::string out;
  for (size_t i = 0; i < _userData.size(); ++i) {
    if (i) out += ';';
    out += common::EnumName(_userData[i].first);
    out += '=';
    const ThemeList& themes = _userData[i].second;
    for (size_t t = 0; t < themes.size(); ++t) {
      if (t) out += ',';
      out += common::EnumName(themes[t].first);
      out += '#';
      out += Flag(themes[t].second.ownsTheme);
      out += ':';
      out += Flag(themes[t].second.isThemeActive);
      out += ':';
      out += Flag(themes[t].second.themeHasBeenSeen);
    }
    // Kept text goes after the known themes, whatever its place was before. The comma belongs only
    // after a known theme: a leading one would make an empty part without '#', and the next parse
    // would reject the helmet.
    if (auto kept = _keptThemes.find(_userData[i].first); kept != _keptThemes.end()) {
      if (!themes.empty()) out += ',';
      out += kept->second;
    }
  }
  return out;
}

const HelmetUserData::UserData* HelmetUserData::Find(HelmType helmet, ThemeIdentifier id) const {
  if (id == ThemeIdentifier::none) return nullptr;
  for (const auto& [h, themes] : _userData) {
    if (h != helmet) continue;
    for (const auto& [t, d] : themes)
      if (t == id) return &d;
  }
  return nullptr;
}

// `initial` is used only for a new entry. The reference points into a vector, so a later addition
// can invalidate it.
HelmetUserData::UserData& HelmetUserData::FindOrAdd(HelmType helmet, ThemeIdentifier id, const UserData& initial) {
  ThemeList* themes = nullptr;
  for (auto& [h, list] : _userData)
    if (h == helmet) themes = &list;
  if (!themes) themes = &_userData.emplace_back(helmet, ThemeList{}).second;
  for (auto& [t, d] : *themes)
    if (t == id) return d;
  return themes->emplace_back(id, initial).second;
}

bool HelmetUserData::IsThemeOwned(HelmType helmet, ThemeIdentifier id) const {
  // No entry means not owned, and the two queries below treat their flags alike.
  const UserData* d = Find(helmet, id);
  return d && d->ownsTheme;
}

bool HelmetUserData::IsThemeActive(HelmType helmet, ThemeIdentifier id) const {
  const UserData* d = Find(helmet, id);
  return d && d->isThemeActive;
}

bool HelmetUserData::HasThemeBeenSeen(HelmType helmet, ThemeIdentifier id) const {
  const UserData* d = Find(helmet, id);
  return d && d->themeHasBeenSeen;
}

void HelmetUserData::SetThemeOwned(HelmType helmet, ThemeIdentifier id) {
  if (id == ThemeIdentifier::none) {
    engine::Log::Error("Trying to acquire an invalid theme.");
    return;
  }
  _dirty = true;
  // A theme that had no entry starts as seen and not active; an existing entry keeps its other two
  // flags.
  FindOrAdd(helmet, id, UserData{true, false, true}).ownsTheme = true;
}

void HelmetUserData::SetThemeActive(HelmType helmet, ThemeIdentifier id, bool active) {
  if (id == ThemeIdentifier::none) {
    engine::Log::Error("Trying to activate an invalid theme.");
    return;
  }
  _dirty = true;
  const UserData* found = Find(helmet, id);
  // Only an owned theme can be switched. Its entry is then known to exist, so FindOrAdd adds
  // nothing and serves to get a writable reference, which Find does not give. The helmet's other
  // theme keeps its own flag, so both may be active.
  if (found && found->ownsTheme) {
    FindOrAdd(helmet, id, {}).isThemeActive = active;
    return;
  }
  engine::Log::Error("Theme id " + std::string(common::EnumName(id)) + " for helm " +
                     std::string(common::EnumName(helmet)) +
                     " is not owned or data is not available. Activation aborted.");
}

void HelmetUserData::SetThemeSeen(HelmType helmet, ThemeIdentifier id, bool seen) {
  if (id == ThemeIdentifier::none) {
    engine::Log::Error("Trying to set an invalid theme as seen.");
    return;
  }
  _dirty = true;
  // A theme may be seen before it is owned: a new entry starts unowned, and SetThemeOwned later
  // changes only that flag.
  FindOrAdd(helmet, id, UserData{false, false, seen}).themeHasBeenSeen = seen;
}
