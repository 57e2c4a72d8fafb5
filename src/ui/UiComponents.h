// The game components that screen templates name in their "components"
// lists (a screen's own class, the buttons' senders, the back key...).
#pragma once

#include <string>
#include <vector>

namespace ui {

// Registers them with the template builder; safe to call more than once.
void RegisterUiComponents();
// Their names, for the data check.
const std::vector<std::string>& UiComponentNames();

}  // namespace ui
