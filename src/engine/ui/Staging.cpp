/*
 * Keeps a table of staging functions by screen name, shared by the whole process. StageScreen lets
 * a registered function decide the result alone and falls back to a template only when there is
 * none.
 */
#include "engine/ui/Staging.h"

#include "engine/Engine.h"
#include "engine/ui/Root.h"
#include "engine/ui/Template.h"

#include <map>

namespace engine::ui {
namespace {

std::map<std::string, ScreenStager>& Stagers() {
  static std::map<std::string, ScreenStager> s;
  return s;
}

}  // namespace

void RegisterScreenStager(const std::string& name, ScreenStager stager) {
  if (stager)
    Stagers()[name] = std::move(stager);
  else
    Stagers().erase(name);
}

bool HasScreenStager(const std::string& name) { return Stagers().count(name) != 0; }

bool StageScreen(Engine& engine, const std::string& name) {
  auto it = Stagers().find(name);
  if (it != Stagers().end()) return it->second(engine, name);
  for (const char* folder : {"Prefabs/screens/", "Prefabs/popups/"}) {
    std::string full = folder + name;
    if (!Resources::IsSafeName(full) || !engine.resources().Exists(full)) continue;
    GameObject* root = engine.scene().CreateObject("UI Root (" + name + ")");
    // A Root's order is 0 unless set, so 100 draws the staged screen over roots left at that.
    root->AddComponent<Root>()->sortOrder = 100;
    return Templates::Instantiate(engine, full, root->transform()) != nullptr;
  }
  Log::Error("There is no screen named " + name + " to stage.");
  return false;
}

}  // namespace engine::ui
