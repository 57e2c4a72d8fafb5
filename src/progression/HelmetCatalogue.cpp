#include "common/SingleInstance.h"
#include "engine/Log.h"
#include "progression/HelmetThemes.h"
#include "progression/Helmets.h"

Helmets& Helmets::Instance() { return common::Service<Helmets>(); }
HelmetThemes& HelmetThemes::Instance() { return common::Service<HelmetThemes>(); }

HelmetThemes::ThemeIdentifier HelmetThemes::GetThemeIdentifier(Helmets::HelmType helmet, int tIndex) const {
  if (tIndex < 0) {
    engine::Log::Warning("Theme index is smaller than 0");
    return static_cast<ThemeIdentifier>(1);
  }
  auto it = helmetThemes.find(helmet);
  if (it == helmetThemes.end()) return ThemeIdentifier::none;
  for (const HelmetTheme& t : it->second)
    if (static_cast<int>(t.uiOrder) == tIndex) return t.identifier;
  return ThemeIdentifier::none;
}

const HelmetThemes::HelmetTheme* HelmetThemes::ThemeAt(Helmets::HelmType helmet, int themeIndex) const {
  auto it = helmetThemes.find(helmet);
  if (it == helmetThemes.end() || themeIndex < 1 || static_cast<size_t>(themeIndex) > it->second.size()) return nullptr;
  return &it->second[static_cast<size_t>(themeIndex) - 1];
}
