// Connects missions, rewards, achievements and weekly tasks to the play
// scene: what they need of the screens and the runner, and the banners and
// badges that tell the player about them.
#pragma once

namespace app {

void SetUpProgression();

}  // namespace app
