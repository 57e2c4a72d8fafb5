/*
 * Gives access to the two helmet catalogues and looks a theme up by its 1-based index.
 */
#include "common/SingleInstance.h"
#include "engine/Log.h"
#include "progression/HelmetThemes.h"
#include "progression/Helmets.h"

Helmets& Helmets::Instance() { return common::Service<Helmets>(); }
HelmetThemes& HelmetThemes::Instance() { return common::Service<HelmetThemes>(); }

const HelmetThemes::HelmetTheme* HelmetThemes::ThemeAt(Helmets::HelmType helmet, int themeIndex) {
  const auto& helmetThemes = Instance().helmetThemes;
  auto it = helmetThemes.find(helmet);
  // With two themes, index 2 gives entry 1, while 0 and 3 give null.
  if (it == helmetThemes.end() || themeIndex < 1 || static_cast<size_t>(themeIndex) > it->second.size()) return nullptr;
  return &it->second[static_cast<size_t>(themeIndex) - 1];
}
