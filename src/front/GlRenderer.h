// Draws the scene with OpenGL ES 3.0: every visible renderer as its mesh
// kind, lit by one sun, cleared to the main camera's sky colour. The game's
// frame is left-handed (z forward); the flip to GL's frame happens here only.
#pragma once

#include "engine/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace front {

class GlRenderer {
 public:
  GlRenderer() = default;
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  bool Init(std::string& error);
  void Draw(engine::Engine& engine, int width, int height);
  // The current back buffer as RGBA rows, top row first.
  std::vector<uint8_t> ReadPixels(int width, int height) const;

 private:
  struct Mesh {
    unsigned vao = 0, vbo = 0;
    int count = 0;
  };
  Mesh MakeMesh(const std::vector<float>& interleaved);
  unsigned program_ = 0;
  int uMvp_ = -1, uModel_ = -1, uColor_ = -1, uSun_ = -1;
  Mesh cube_, plane_;
};

}  // namespace front
