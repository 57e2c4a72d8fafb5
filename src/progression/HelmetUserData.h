// The player's helmet customisation: which themes of which helmets are owned,
// worn and seen. The profile stores it as one text value and counts its dirty
// flag as an unsaved change.
#pragma once

#include "progression/HelmetThemes.h"
#include "progression/Helmets.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class HelmetUserData {
 public:
  struct UserData {
    bool ownsTheme = false;
    bool isThemeActive = false;
    bool themeHasBeenSeen = false;
    bool operator==(const UserData&) const = default;
  };
  using HelmType = Helmets::HelmType;
  using ThemeIdentifier = HelmetThemes::ThemeIdentifier;
  // Kept in the order entries were met, which is the order they are written in.
  using ThemeList = std::vector<std::pair<ThemeIdentifier, UserData>>;
  using HelmList = std::vector<std::pair<HelmType, ThemeList>>;

  // A newer build's themes by helmet, as their text came ("id#flags", comma-joined).
  using KeptThemes = std::map<HelmType, std::string>;

  HelmetUserData() = default;
  explicit HelmetUserData(const std::string& text) { _userData = ParseUserData(text, &_keptThemes); }

  // Bad items are logged and skipped; the rest is kept. Themes this build
  // does not know go to `keptThemes` when given, and are never played.
  static HelmList ParseUserData(const std::string& rawData, KeptThemes* keptThemes = nullptr);
  std::string UserDataToString() const;

  bool IsThemeOwned(HelmType helmet, ThemeIdentifier id) const;
  bool IsThemeActive(HelmType helmet, ThemeIdentifier id) const;
  bool HasThemeBeenSeen(HelmType helmet, ThemeIdentifier id) const;
  void SetThemeOwned(HelmType helmet, ThemeIdentifier id);
  void SetThemeActive(HelmType helmet, ThemeIdentifier id, bool active);
  void SetThemeSeen(HelmType helmet, ThemeIdentifier id, bool seen);

  bool IsDirty() const { return _dirty; }
  void SetIsDirty(bool dirty) { _dirty = dirty; }
  const HelmList& entries() const { return _userData; }

  // Equal content; the dirty flag is bookkeeping, not content.
  bool operator==(const HelmetUserData& o) const {
    return _userData == o._userData && _keptThemes == o._keptThemes;
  }

 private:
  const UserData* Find(HelmType helmet, ThemeIdentifier id) const;
  UserData& FindOrAdd(HelmType helmet, ThemeIdentifier id, const UserData& initial);

  HelmList _userData;
  KeptThemes _keptThemes;
  bool _dirty = false;
};
