/*
 * Draws a UiFrame with OpenGL, using one shader program and one vertex buffer. Init must succeed
 * before Draw, and both, like the destructor, need the GL context to be current. Draw brings the
 * icon texture up to date, uploads the vertices, then walks the batches in order, setting font and
 * scissor for each. FontTextureFor makes the font textures on first use and refreshes them when
 * the atlas version changes.
 */
#include "front/UiRenderer.h"

#include "engine/ui/Font.h"
#include "front/GlUtil.h"

#include <epoxy/gl.h>

namespace front {
namespace {

// The locations must match the attribute numbers in Init. Pixels map to clip space without a
// vertical flip, as both run upward: x = 320 on a 1280 wide screen gives -0.5.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vMode;
void main() {
  vUv = aUv;
  vColor = aColor;
  vMode = aMode;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The mode arrives as an interpolated float, hence the rounding. For a box with half sizes 50 and
// 20 and radius 8, the point (50, 0) gives q = (8, -12), a distance of 0 and half coverage; one
// pixel further in is fully opaque. In the radial case d.y is negated because atlas rows run
// downward.
const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec4 vMode;
uniform sampler2D uFont;
uniform sampler2D uIcons;
out vec4 fragColor;
void main() {
  int mode = int(vMode.x + 0.5);
  if (mode == 0) {
    // Rounded box: distance to the rounded rectangle, in pixels.
    vec2 q = abs(vUv) - vMode.yz + vMode.w;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vMode.w;
    float a = clamp(0.5 - d, 0.0, 1.0);
    fragColor = vec4(vColor.rgb, vColor.a * a);
  } else if (mode == 1) {
    float d = texture(uFont, vUv).r;
    float a = smoothstep(vMode.y - vMode.z, vMode.y + vMode.z, d);
    fragColor = vec4(vColor.rgb, vColor.a * a);
  } else {
    vec4 t = texture(uIcons, vUv);
    if (mode == 3) {
      // Radial fill: clockwise from twelve o'clock (counter-clockwise when inverted).
      vec2 d = vUv - vMode.zw;
      float ang = atan(d.x, -d.y);
      float f = (ang < 0.0 ? ang + 6.2831853 : ang) / 6.2831853;
      if (vMode.y < 0.0) f = 1.0 - f;
      if (f > abs(vMode.y)) discard;
    }
    fragColor = t * vColor;
  }
}
)";

}  // namespace

UiRenderer::~UiRenderer() {
  if (program_) glDeleteProgram(program_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (iconTexture_) glDeleteTextures(1, &iconTexture_);
  for (auto& [f, t] : fonts_)
    if (t.texture) glDeleteTextures(1, &t.texture);
}

bool UiRenderer::Init(engine::Engine&, std::string& error) {
  program_ = BuildProgram(kVertex, kFragment, error);
  if (!program_) return false;
  uScreen_ = glGetUniformLocation(program_, "uScreen");
  uFont_ = glGetUniformLocation(program_, "uFont");
  uIcons_ = glGetUniformLocation(program_, "uIcons");
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Offsets follow the field order of UiVertex: position at float 0, uv at 2, colour at 4, mode
  // and parameters at 8. Changing that struct means changing these. Each pointer call records the
  // buffer bound at that moment, so vbo_ must already be bound.
  const GLsizei stride = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
  glBindVertexArray(0);
  glGenTextures(1, &iconTexture_);
  glBindTexture(GL_TEXTURE_2D, iconTexture_);
  // No mipmaps are supplied, and the default minifying filter would need them for the texture to
  // be usable.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

// Binds to whichever texture unit is active, and binds nothing when the texture is current, so the
// caller picks the unit first and binds the result itself.
unsigned UiRenderer::FontTextureFor(const engine::ui::Font* font) {
  FontTexture& t = fonts_[font];
  if (!t.texture) {
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  if (font && t.version != font->atlasVersion()) {
    glBindTexture(GL_TEXTURE_2D, t.texture);
    // Rows are one byte per pixel and tightly packed; the default alignment of 4 would misread
    // widths that are not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font->atlasSize(), font->atlasSize(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font->atlas().data());
    t.version = font->atlasVersion();
  }
  return t.texture;
}

void UiRenderer::Draw(UiFrame& f, int width, int height) {
  drawCalls_ = 0;
  if (f.vertices.empty()) return;
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: half-transparent over 1 gives
  // 0.5 + 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniform2f(uScreen_, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(uFont_, 0);
  glUniform1i(uIcons_, 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, iconTexture_);
  if (iconVersion_ != f.icons.version()) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, IconAtlas::kSize, IconAtlas::kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 f.icons.pixels().data());
    iconVersion_ = f.icons.version();
  }
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  size_t bytes = f.vertices.size() * sizeof(UiVertex);
  // Capacity counts vertices, not bytes. Doubling spares later growth: 1000 vertices reserve 2000,
  // so a frame of 1800 reuses the buffer.
  if (f.vertices.size() > capacity_) {
    capacity_ = f.vertices.size() * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(UiVertex)), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), f.vertices.data());
  const engine::ui::Font* bound = reinterpret_cast<const engine::ui::Font*>(1);
  for (const UiBatch& b : f.batches) {
    if (b.font && b.font != bound) {
      // Unit 0 must be active before FontTextureFor runs, or its upload would displace the icon
      // texture on unit 1.
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, FontTextureFor(b.font));
      bound = b.font;
    }
    if (b.clipped) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(b.clip[0], b.clip[1], b.clip[2], b.clip[3]);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    ++drawCalls_;
  }
  // A scissor left on would also cut whatever is drawn or cleared next. Depth test and culling
  // stay off, so later 3D drawing has to enable them itself.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(0);
}

}  // namespace front
