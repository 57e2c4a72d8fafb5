// runner --profile-json: reads the profile the way the game would, without
// writing anything, and prints it as one JSON object. The support tool for a
// player's damaged save, and the way to look at saves from outside.
#pragma once

#include "app/Options.h"

#include <string>

class PlayerInfo;

namespace app {

// 0 when a copy loaded (JSON on stdout); 1 with a message on stderr otherwise.
int RunProfileJson(const Options& options);
// The JSON text for a loaded profile.
std::string ProfileToJson(const PlayerInfo& info);

}  // namespace app
