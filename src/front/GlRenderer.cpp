#include "front/GlRenderer.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace front {
namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat4 uModel;
out vec3 vNormal;
void main() {
  vNormal = mat3(uModel) * aNormal;
  gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uSun;
out vec4 fragColor;
void main() {
  float light = 0.45 + 0.55 * max(dot(normalize(vNormal), uSun), 0.0);
  fragColor = vec4(uColor.rgb * light, uColor.a);
}
)";

unsigned Compile(unsigned type, const char* src, std::string& error) {
  unsigned s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  int ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

void Face(std::vector<float>& v, glm::vec3 n, glm::vec3 u, glm::vec3 w) {
  glm::vec3 c = n * 0.5f;
  glm::vec3 p[4] = {c - u * 0.5f - w * 0.5f, c + u * 0.5f - w * 0.5f, c + u * 0.5f + w * 0.5f, c - u * 0.5f + w * 0.5f};
  int idx[6] = {0, 1, 2, 0, 2, 3};
  for (int i : idx) {
    v.insert(v.end(), {p[i].x, p[i].y, p[i].z, n.x, n.y, n.z});
  }
}

}  // namespace

GlRenderer::~GlRenderer() {
  if (program_) glDeleteProgram(program_);
  for (Mesh* m : {&cube_, &plane_}) {
    if (m->vbo) glDeleteBuffers(1, &m->vbo);
    if (m->vao) glDeleteVertexArrays(1, &m->vao);
  }
}

GlRenderer::Mesh GlRenderer::MakeMesh(const std::vector<float>& data) {
  Mesh m;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  m.count = static_cast<int>(data.size() / 6);
  glBindVertexArray(0);
  return m;
}

bool GlRenderer::Init(std::string& error) {
  unsigned vs = Compile(GL_VERTEX_SHADER, kVertex, error);
  if (!vs) return false;
  unsigned fs = Compile(GL_FRAGMENT_SHADER, kFragment, error);
  if (!fs) return false;
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  int ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = "shader program did not link";
    return false;
  }
  uMvp_ = glGetUniformLocation(program_, "uMvp");
  uModel_ = glGetUniformLocation(program_, "uModel");
  uColor_ = glGetUniformLocation(program_, "uColor");
  uSun_ = glGetUniformLocation(program_, "uSun");

  std::vector<float> cube;
  Face(cube, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  Face(cube, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0});
  Face(cube, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
  Face(cube, {0, -1, 0}, {1, 0, 0}, {0, 0, 1});
  Face(cube, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  Face(cube, {0, 0, -1}, {0, 1, 0}, {1, 0, 0});
  cube_ = MakeMesh(cube);
  std::vector<float> plane;
  Face(plane, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
  for (size_t i = 1; i < plane.size(); i += 6) plane[i] = 0.0f;  // a plane lies at its origin
  plane_ = MakeMesh(plane);
  return true;
}

void GlRenderer::Draw(engine::Engine& engine, int width, int height) {
  glViewport(0, 0, width, height);
  engine::Camera* cam = engine::Camera::main(engine);
  engine::Color sky = cam ? cam->backgroundColor : engine::Color{0.2f, 0.2f, 0.25f, 1.0f};
  glClearColor(sky.r, sky.g, sky.b, 1.0f);
  glClearDepthf(1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!cam) return;

  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glUseProgram(program_);
  float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  glm::mat4 proj = glm::perspective(cam->fieldOfView * engine::kDeg2Rad, aspect, cam->nearClipPlane, cam->farClipPlane);
  // The game's z points forward; GL looks down -z. Flipping z turns the
  // left-handed world into GL's right-handed one.
  glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
  glm::mat4 view = flip * glm::inverse(cam->transform()->localToWorldMatrix());
  glm::mat4 vp = proj * view;
  glm::vec3 sun = glm::normalize(glm::vec3(0.4f, 1.0f, -0.3f));
  glUniform3fv(uSun_, 1, glm::value_ptr(sun));

  for (engine::Renderer* r : engine.scene().FindObjectsOfType<engine::Renderer>()) {
    if (!r->isVisible()) continue;
    const Mesh* mesh = r->mesh == engine::MeshKind::Plane ? &plane_ : &cube_;
    glm::vec3 size = r->meshSize;
    if (r->mesh == engine::MeshKind::Plane) size.y = 1.0f;
    glm::mat4 model = r->transform()->localToWorldMatrix() * glm::translate(glm::mat4(1.0f), r->meshOffset) *
                      glm::scale(glm::mat4(1.0f), size);
    glm::mat4 mvp = vp * model;
    engine::Color c = r->EffectiveColor();
    glUniformMatrix4fv(uMvp_, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(model));
    glUniform4f(uColor_, c.r, c.g, c.b, c.a);
    glBindVertexArray(mesh->vao);
    glDrawArrays(GL_TRIANGLES, 0, mesh->count);
  }
  glBindVertexArray(0);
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
