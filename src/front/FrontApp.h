// The windowed game and the screenshot mode.
#pragma once

namespace app {
class GameApp;
}

namespace front {

// Plays in a window until quit. Returns the exit code, or -1 when no window
// could be opened (the caller falls back to headless).
int RunWindow(app::GameApp& game);
// Opens the window (hidden under the offscreen driver), runs the frames and
// writes the last one as PNG. Returns the exit code.
int RunScreenshot(app::GameApp& game);

}  // namespace front
