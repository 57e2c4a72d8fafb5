// "--screen NAME" puts a screen up before a screenshot. Game code registers
// how to stage the screens that need more than their template (the HUD needs
// a run in progress with the bot playing); any other name is built from its
// template, "Prefabs/screens/NAME" or else "Prefabs/popups/NAME", under a
// Root of its own.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace engine::ui {

using ScreenStager = std::function<bool(Engine& engine, const std::string& name)>;

// Replaces any stager of that name; an empty one removes it.
void RegisterScreenStager(const std::string& name, ScreenStager stager);
bool HasScreenStager(const std::string& name);
// Stages the screen; false (logged) when neither a stager nor a template exists.
bool StageScreen(Engine& engine, const std::string& name);

}  // namespace engine::ui
