// What one frame of the UI draws, gathered from every Root without GL:
// textured, coloured quads in pixels (origin bottom-left) in drawing order,
// cut into runs that share a clip rectangle. One shader draws all of them;
// the mode picks rounded boxes, distance-field text or painted icons.
#pragma once

#include "front/IconPainter.h"

#include <vector>

namespace engine {
class Engine;
}
namespace engine::ui {
class Font;
}

namespace front {

enum class UiMode { Box = 0, Text = 1, Icon = 2, RadialIcon = 3 };

struct UiVertex {
  float x, y;        // pixels
  float u, v;        // atlas coordinates, or box-local pixels for boxes
  float r, g, b, a;
  float mode, p0, p1, p2;  // box: half width, half height, radius; text: edge, softness; radial: fill, centre u, v
};

struct UiBatch {
  size_t first = 0, count = 0;  // vertices
  const engine::ui::Font* font = nullptr;  // whose atlas the text samples (null: no text)
  bool clipped = false;
  int clip[4] = {0, 0, 0, 0};   // x, y, width, height in pixels
};

struct UiFrame {
  std::vector<UiVertex> vertices;
  std::vector<UiBatch> batches;
  IconAtlas icons;
  int widgets = 0;
  void Clear();
};

void BuildUiFrame(engine::Engine& engine, int width, int height, UiFrame& out);

}  // namespace front
