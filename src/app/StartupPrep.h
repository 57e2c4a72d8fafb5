// Start-up work that needs no scene and runs beside the scene's building:
// reading the screens' templates and baking the glyphs of every text, so the
// first opening of a screen neither parses nor bakes inside a frame, and
// parsing the track piece files while the scene's first parts are built.
#pragma once

namespace engine {
class Engine;
}

namespace app {

// After the string table and the profile are loaded, before the scene is built.
void BeginPreparing(engine::Engine& engine);
// After the scene is built: waits for what is still being prepared.
void FinishPreparing(engine::Engine& engine);

}  // namespace app
