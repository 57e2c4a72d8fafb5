// STAND-IN until the double skills land: the chargeable skill a player takes
// into a run (fired by a double tap on the HUD). Stored by name in text.
#pragma once

enum class DoubleSkillType { Sprint = 0, Shield = 1, GetGold = 2, AddScore = 3, AddGems = 4 };
