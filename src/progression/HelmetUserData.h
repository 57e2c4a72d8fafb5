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

  HelmetUserData() = default;
  explicit HelmetUserData(const std::string& text) : _userData(ParseUserData(text)) {}

  // Bad items are logged and skipped; the rest is kept.
  static HelmList ParseUserData(const std::string& rawData);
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
  bool operator==(const HelmetUserData& o) const { return _userData == o._userData; }

 private:
  const UserData* Find(HelmType helmet, ThemeIdentifier id) const;
  UserData& FindOrAdd(HelmType helmet, ThemeIdentifier id, const UserData& initial);

  HelmList _userData;
  bool _dirty = false;
};
