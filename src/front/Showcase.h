// A scene the front end builds for itself: a stretch of three-lane track in
// one environment (or two, blending) with every mesh kind, the obstacles a
// runner meets, spinning coins, glowing invincibility markers, far pieces on
// fading materials, sparks and the runner figure in a chosen clip. It only
// sets scene state, as game code does; the renderer's tests, the benchmark
// and the README's pictures draw it ("--screen Showcase/forest/jump").
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace front {

struct ShowcaseOptions {
  std::string environment = "forest";  // mine, rock, forest, snow
  std::string blendTo;                 // a second environment, blended in by blend
  float blend = 0.5f;
  std::string clip = "run";            // the runner's clip
  float clipTime = 0.3f;               // normalised time in the clip
  int pieces = 10;                     // 40 m pieces ahead of the runner
  int parkedPieces = 0;                // pieces parked far below, as unused variants are
  bool ui = true;                      // a sample HUD over the scene
};

// "Showcase", "Showcase/snow", "Showcase/mine/roll", "Showcase/rock-snow" (a
// blend); false when the name is not a showcase name.
bool ParseShowcaseName(const std::string& name, ShowcaseOptions& out);
// Replaces the scene's content with the showcase.
void BuildShowcase(engine::Engine& engine, const ShowcaseOptions& options);

}  // namespace front
