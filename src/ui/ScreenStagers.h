// "--screen NAME" for every screen and popup: each is staged the way a
// player would reach it (a run in progress for the HUD, a death for the
// revive offer, a finished run for the game-over screen) so it can be
// looked at and checked from outside.
#pragma once

#include <string>
#include <vector>

namespace ui {

void RegisterScreenStagers();
// The names staged, for tests and the README.
const std::vector<std::string>& StagedScreenNames();

}  // namespace ui
