// Builds the play scene: the objects and components that make up the game.
#pragma once

namespace engine {
class Engine;
}

namespace app {

struct Options;

void BuildPlayScene(engine::Engine& engine, const Options& options);

}  // namespace app
