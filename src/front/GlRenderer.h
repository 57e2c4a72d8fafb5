// Draws a frame with OpenGL ES 3.0: the 3D scene from the main camera, then
// every UI root on top. Gathering (CPU) and submitting (GL) are separate
// steps so the benchmark can time the front's own work apart from the driver.
#pragma once

#include "front/SceneFrame.h"
#include "front/SceneRenderer.h"
#include "front/UiRenderer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace front {

class GlRenderer {
 public:
  bool Init(engine::Engine& engine, std::string& error);
  // Paints the UI's icons on another thread (no GL needed, so before the
  // window opens); the first frame takes them, waiting for any left.
  void PaintAhead() { ui_.icons.PaintAhead(); }
  // Gather, then submit.
  void Draw(engine::Engine& engine, int width, int height);
  // The CPU half of Draw: reads the scene and the UI into frame lists.
  void Gather(engine::Engine& engine, int width, int height);
  // The GL half: draws what Gather collected.
  void Submit(int width, int height);
  // The current back buffer as RGBA rows, top row first.
  std::vector<uint8_t> ReadPixels(int width, int height) const;

  const SceneFrame& sceneFrame() const { return scene_; }
  const UiFrame& uiFrame() const { return ui_; }
  int drawCalls() const { return sceneRenderer_.drawCalls() + uiRenderer_.drawCalls(); }

 private:
  SceneRenderer sceneRenderer_;
  UiRenderer uiRenderer_;
  SceneFrame scene_;
  UiFrame ui_;
};

}  // namespace front
