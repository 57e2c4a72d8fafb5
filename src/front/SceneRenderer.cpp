/*
 * Draws a gathered SceneFrame with two shader programs, one for the sky and one for the meshes.
 * Init compiles both and uploads each unit mesh once into its own vertex array; it must succeed
 * before Draw is called. Draw paints the sky, copies the frame's instances into one shared buffer,
 * then issues instanced draws that each read a slice of it through BindInstances. The GL objects
 * belong to the renderer, so the context must be current in Init, in Draw and when it is
 * destroyed.
 */
#include "front/SceneRenderer.h"

#include "front/GlUtil.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

namespace front {
namespace {

// Locations 0 and 1 advance per vertex, 2 to 7 per instance, and must match Init and
// BindInstances. With a scale of (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0), tilting away
// from the stretched axis. This holds only while the model's axes are perpendicular. The result
// isn't unit length; the fragment shader normalises it.
const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iParams;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec4 vParams;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 w = m * vec4(aPos, 1.0);
  // Dividing by the squared axis scales gives the right normal for a
  // rotated, non-uniformly scaled mesh without an inverse per vertex.
  vec3 s2 = vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz));
  vNormal = mat3(m) * (aNormal / max(s2, vec3(1e-8)));
  vWorld = w.xyz;
  vColor = iColor;
  vParams = iParams;
  gl_Position = uViewProj * w;
}
)";

// Emission blends from lit colour to 1.2 times the plain colour and halves the fog at 1. The
// dissolve discards pixels instead of blending, so it works on opaque meshes without sorting: a
// nearness of 0.5 drops the pixels whose matrix entry is 0 to 7, which is half of them. A far
// dissolve distance of 0 turns it off. With fog from 100 to 200, a fading piece starts to thin out
// at 135 and is gone at 200.
const char* kMeshFragment = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec4 vParams;
uniform vec3 uCamPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec2 uDissolve;
out vec4 fragColor;
void main() {
  // The back faces of a closed mesh: only seen from inside it.
  if (vParams.w > 0.5 && dot(vNormal, uCamPos - vWorld) < 0.0) discard;
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, uSunDir), 0.0);
  vec3 lit = vColor.rgb * (uAmbient * (0.75 + 0.25 * n.y) + uSunColor * diffuse * 0.8);
  lit = mix(lit, vColor.rgb * 1.2, vParams.x);
  float d = distance(vWorld, uCamPos);
  // What the camera is about to pass through (a roll-under beam the runner
  // has just ducked, a tree at the verge) dissolves in an ordered dither
  // instead of filling the screen.
  float nearness = uDissolve.y > 0.0 ? 1.0 - smoothstep(uDissolve.x, uDissolve.y, d) : 0.0;
  if (nearness > 0.0) {
    ivec2 c = ivec2(gl_FragCoord.xy) & 3;
    int bayer[16] = int[16](0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5);
    if ((float(bayer[c.y * 4 + c.x]) + 0.5) / 16.0 < nearness) discard;
  }
  float fog = smoothstep(uFog.x, uFog.y, d);
  lit = mix(lit, uFogColor, fog * (1.0 - 0.5 * vParams.x));
  float a = vColor.a;
  // Far pieces fade in out of the haze rather than popping up.
  if (vParams.y > 0.5) a *= 1.0 - smoothstep(mix(uFog.x, uFog.y, 0.35), uFog.y, d);
  fragColor = vec4(lit, a);
}
)";

// Needs no vertex buffer: vertex numbers 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3), one
// triangle that covers the whole screen.
const char* kSkyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 0.999, 1.0);
}
)";

// Finds each pixel's view direction by taking its far-plane point back to world space and
// subtracting the camera. Below the horizon the colour reaches the fog colour at dir.y = -0.25.
// The branch on up also keeps pow away from a negative base, where it is undefined. The two powers
// of sun make a small bright disc and a wide faint glow.
const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCam;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uFogColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
  vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCam);
  float up = dir.y;
  vec3 c = up > 0.0 ? mix(uHorizon, uTop, pow(up, 0.55)) : mix(uHorizon, uFogColor, min(1.0, -up * 4.0));
  float sun = max(dot(dir, normalize(uSunDir)), 0.0);
  c += uSunColor * (pow(sun, 400.0) * 0.8 + pow(sun, 12.0) * 0.12);
  fragColor = vec4(c, 1.0);
}
)";

// 24 floats, or 96 bytes, from one instance to the next.
constexpr GLsizei kStride = sizeof(MeshInstance);

}  // namespace

SceneRenderer::~SceneRenderer() {
  if (meshProgram_) glDeleteProgram(meshProgram_);
  if (skyProgram_) glDeleteProgram(skyProgram_);
  for (Mesh& m : meshes_) {
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
  }
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
  if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
}

bool SceneRenderer::Init(std::string& error) {
  meshProgram_ = BuildProgram(kMeshVertex, kMeshFragment, error);
  // After a failure here or below, what was already created stays in the members, and the
  // destructor frees it.
  if (!meshProgram_) return false;
  skyProgram_ = BuildProgram(kSkyVertex, kSkyFragment, error);
  if (!skyProgram_) return false;
  uViewProj_ = glGetUniformLocation(meshProgram_, "uViewProj");
  uCamPos_ = glGetUniformLocation(meshProgram_, "uCamPos");
  uSunDir_ = glGetUniformLocation(meshProgram_, "uSunDir");
  uSunColor_ = glGetUniformLocation(meshProgram_, "uSunColor");
  uAmbient_ = glGetUniformLocation(meshProgram_, "uAmbient");
  uFogColor_ = glGetUniformLocation(meshProgram_, "uFogColor");
  uFog_ = glGetUniformLocation(meshProgram_, "uFog");
  uDissolve_ = glGetUniformLocation(meshProgram_, "uDissolve");
  uSkyInv_ = glGetUniformLocation(skyProgram_, "uInvViewProj");
  uSkyCam_ = glGetUniformLocation(skyProgram_, "uCam");
  uSkyTop_ = glGetUniformLocation(skyProgram_, "uTop");
  uSkyHorizon_ = glGetUniformLocation(skyProgram_, "uHorizon");
  uSkyFog_ = glGetUniformLocation(skyProgram_, "uFogColor");
  uSkySun_ = glGetUniformLocation(skyProgram_, "uSunDir");
  uSkySunColor_ = glGetUniformLocation(skyProgram_, "uSunColor");

  glGenBuffers(1, &instanceBuffer_);
  for (size_t i = 0; i < static_cast<size_t>(UnitMesh::Count); ++i) {
    std::vector<MeshVertex> v = BuildUnitMesh(static_cast<UnitMesh>(i));
    Mesh& m = meshes_[i];
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(MeshVertex)), v.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Only the enabling and the per-instance step are fixed here. The pointers are set by
    // BindInstances before each draw, as they depend on where the batch starts.
    for (GLuint a = 2; a <= 7; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    m.count = static_cast<int>(v.size());
  }
  glGenVertexArrays(1, &skyVao_);
  glBindVertexArray(0);
  return true;
}

// Points the instance attributes at a batch by byte offset, since GL ES 3.0 has no draw call with
// a base instance. For first = 10 the matrix starts at byte 960, the colour at 1024 and the params
// at 1040.
void SceneRenderer::BindInstances(const Mesh& mesh, size_t first) {
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const size_t base = first * sizeof(MeshInstance);
  for (GLuint col = 0; col < 4; ++col)
    glVertexAttribPointer(2 + col, 4, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(base + col * 16));
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(base + 64));
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(base + 80));
}

void SceneRenderer::Draw(const SceneFrame& f, int width, int height) {
  drawCalls_ = 0;
  glViewport(0, 0, width, height);
  const engine::SkyLook& s = f.sky;
  glClearColor(s.fogColor.r, s.fogColor.g, s.fogColor.b, 1.0f);
  glClearDepthf(1.0f);
  // glClear leaves depth untouched while the depth mask is off.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!f.hasCamera) return;
  engine::Vec3 sun = engine::Normalize(s.sunDirection);

  // Without the depth test the sky writes no depth either, so whatever is drawn later covers it.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glUseProgram(skyProgram_);
  engine::Mat4 inv = glm::inverse(f.viewProjection);
  glUniformMatrix4fv(uSkyInv_, 1, GL_FALSE, glm::value_ptr(inv));
  glUniform3fv(uSkyCam_, 1, glm::value_ptr(f.cameraPosition));
  glUniform3f(uSkyTop_, s.skyTop.r, s.skyTop.g, s.skyTop.b);
  glUniform3f(uSkyHorizon_, s.skyHorizon.r, s.skyHorizon.g, s.skyHorizon.b);
  glUniform3f(uSkyFog_, s.fogColor.r, s.fogColor.g, s.fogColor.b);
  glUniform3fv(uSkySun_, 1, glm::value_ptr(sun));
  glUniform3f(uSkySunColor_, s.sunColor.r, s.sunColor.g, s.sunColor.b);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls_;

  // One upload for the frame: the opaque batches back to back, then the
  // blended instances in their sorted order.
  scratch_.clear();
  // Where each opaque batch starts in scratch_. Batches of 3, 0 and 2 instances start at 0, 3 and
  // 3, and the next one at 5.
  size_t firsts[static_cast<size_t>(UnitMesh::Count)];
  for (size_t i = 0; i < f.opaque.size(); ++i) {
    firsts[i] = scratch_.size();
    scratch_.insert(scratch_.end(), f.opaque[i].begin(), f.opaque[i].end());
  }
  const size_t blendedFirst = scratch_.size();
  for (const auto& [mesh, inst] : f.blended) scratch_.push_back(inst);
  if (scratch_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const size_t bytes = scratch_.size() * sizeof(MeshInstance);
  // Grows to twice the need, so a slowly rising count doesn't reallocate each frame: 300 instances
  // against a capacity of 256 reserve 600.
  if (scratch_.size() > instanceCapacity_) {
    instanceCapacity_ = scratch_.size() * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(MeshInstance)), nullptr,
                 GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), scratch_.data());

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glUseProgram(meshProgram_);
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(f.viewProjection));
  glUniform3fv(uCamPos_, 1, glm::value_ptr(f.cameraPosition));
  glUniform3fv(uSunDir_, 1, glm::value_ptr(sun));
  glUniform3f(uSunColor_, s.sunColor.r, s.sunColor.g, s.sunColor.b);
  glUniform3f(uAmbient_, s.ambient.r, s.ambient.g, s.ambient.b);
  glUniform3f(uFogColor_, s.fogColor.r, s.fogColor.g, s.fogColor.b);
  // smoothstep is undefined unless its first edge is below the second, so the fog's end is kept at
  // least 1 past its start.
  glUniform2f(uFog_, s.fogStart, std::max(s.fogEnd, s.fogStart + 1.0f));
  glUniform2f(uDissolve_, f.dissolve.x, f.dissolve.y);
  for (size_t i = 0; i < f.opaque.size(); ++i) {
    if (f.opaque[i].empty()) continue;
    BindInstances(meshes_[i], firsts[i]);
    glDrawArraysInstanced(GL_TRIANGLES, 0, meshes_[i].count, static_cast<GLsizei>(f.opaque[i].size()));
    ++drawCalls_;
  }
  if (!f.blended.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Runs of the same mesh in the sorted order share one draw.
    size_t i = 0;
    // Only neighbours may be joined, or the far to near order would break: box, box, sphere, box
    // takes three draws.
    while (i < f.blended.size()) {
      size_t j = i + 1;
      while (j < f.blended.size() && f.blended[j].first == f.blended[i].first) ++j;
      const Mesh& m = meshes_[static_cast<size_t>(f.blended[i].first)];
      BindInstances(m, blendedFirst + i);
      glDrawArraysInstanced(GL_TRIANGLES, 0, m.count, static_cast<GLsizei>(j - i));
      ++drawCalls_;
      i = j;
    }
    glDisable(GL_BLEND);
  }
  glBindVertexArray(0);
}

}  // namespace front
