// Draws a UiFrame over the 3D picture: one shader, the icon sheet and the
// fonts' distance-field atlases as textures, one draw per run of quads.
#pragma once

#include "front/UiFrame.h"

#include <map>
#include <string>

namespace engine {
class Engine;
}

namespace front {

class UiRenderer {
 public:
  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  bool Init(engine::Engine& engine, std::string& error);
  void Draw(UiFrame& frame, int width, int height);
  int drawCalls() const { return drawCalls_; }

 private:
  struct FontTexture {
    unsigned texture = 0;
    unsigned version = ~0u;
  };
  unsigned FontTextureFor(const engine::ui::Font* font);
  unsigned program_ = 0, vao_ = 0, vbo_ = 0, iconTexture_ = 0;
  unsigned iconVersion_ = ~0u;
  size_t capacity_ = 0;
  int uScreen_ = -1, uFont_ = -1, uIcons_ = -1;
  std::map<const engine::ui::Font*, FontTexture> fonts_;
  int drawCalls_ = 0;
};

}  // namespace front
