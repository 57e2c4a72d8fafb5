#include "front/GlRenderer.h"

#include "engine/Engine.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace front {

bool GlRenderer::Init(engine::Engine& engine, std::string& error) {
  if (!sceneRenderer_.Init(error)) return false;
  return uiRenderer_.Init(engine, error);
}

void GlRenderer::Gather(engine::Engine& engine, int width, int height) {
  // The sheet is the painting thread's until it is done; the submit reads it
  // even on a frame that asks for no icon.
  ui_.icons.FinishPainting();
  float now = engine.time().realtimeSinceStartup();
  BuildSceneFrame(engine, width, height, now, scene_);
  BuildUiFrame(engine, width, height, ui_);
}

void GlRenderer::Submit(int width, int height) {
  sceneRenderer_.Draw(scene_, width, height);
  uiRenderer_.Draw(ui_, width, height);
}

void GlRenderer::Draw(engine::Engine& engine, int width, int height) {
  Gather(engine, width, height);
  Submit(width, height);
}

std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const {
  std::vector<uint8_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL's first row is the bottom one; PNG wants the top first.
  std::vector<uint8_t> flipped(rows.size());
  size_t stride = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::copy_n(rows.data() + static_cast<size_t>(height - 1 - y) * stride, stride,
                flipped.data() + static_cast<size_t>(y) * stride);
  return flipped;
}

}  // namespace front
