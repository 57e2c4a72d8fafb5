/*
 * Turns the live scene into flat lists of coloured unit-mesh instances for one picture.
 * BuildSceneFrame resets the output, settles the sky and the camera matrices, then walks the
 * registered renderers and particle systems, which are broken down into unit meshes. Each of those
 * passes through Gatherer::Add, which culls it or files it as opaque or blended. The matrices must
 * be final before gathering starts, since culling and the stored camera distances depend on them;
 * the blended list is sorted once at the end.
 */
#include "front/SceneFrame.h"

#include "engine/Animation.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/physics/Physics.h"
#include "front/FigurePose.h"

#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

namespace front {
namespace {

using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

// The view volume as six world-space planes. A point is inside when its clip coordinates satisfy
// -w <= x, y, z <= w, so the left plane, for example, is w + x >= 0, or r3 + r0.
struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& m) {
    // Rows of the clip matrix combine into the six planes (normals inward).
    Vec4 r0 = glm::row(m, 0), r1 = glm::row(m, 1), r2 = glm::row(m, 2), r3 = glm::row(m, 3);
    Vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    // Dividing by the length of the normal turns dot(n, c) + w into a distance in world units,
    // which SphereVisible compares with a radius.
    for (int i = 0; i < 6; ++i) planes[i] = raw[i] / glm::length(Vec3(raw[i]));
  }
  bool SphereVisible(const Vec3& c, float r) const {
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
  }
};

struct Gatherer {
  SceneFrame& out;
  const Frustum& frustum;
  Vec3 camPos;

  // Queues one unit mesh under model; culls by its bounding sphere.
  void Add(UnitMesh mesh, const Mat4& model, const engine::Color& c, float emission, bool fading, bool blended) {
    Vec3 centre(model[3]);
    // Half the diagonal of the scaled unit cube, taken from the lengths of the matrix's three axis
    // columns. A 2 x 2 x 1 box gets 0.5 * sqrt(4 + 4 + 1) = 1.5. This relies on the mesh staying
    // within half a unit of its centre on each axis.
    float radius = 0.5f * std::sqrt(glm::dot(Vec3(model[0]), Vec3(model[0])) + glm::dot(Vec3(model[1]), Vec3(model[1])) +
                                    glm::dot(Vec3(model[2]), Vec3(model[2])));
    if (!frustum.SphereVisible(centre, radius)) {
      ++out.renderersCulled;
      return;
    }
    MeshInstance inst;
    std::copy_n(glm::value_ptr(model), 16, inst.model);
    inst.color[0] = c.r;
    inst.color[1] = c.g;
    inst.color[2] = c.b;
    inst.color[3] = c.a;
    inst.params[0] = emission;
    inst.params[1] = fading ? 1.0f : 0.0f;
    inst.params[2] = glm::distance(centre, camPos);
    // Boxes and ramps are closed and flat-faced: their inside is never meant
    // to be seen, so a camera that passes through a tall roll-under block
    // looks out of it instead of at a wall of its colour.
    inst.params[3] = mesh == UnitMesh::Box || mesh == UnitMesh::Ramp ? 1.0f : 0.0f;
    if (blended)
      out.blended.emplace_back(mesh, inst);
    else
      out.opaque[static_cast<size_t>(mesh)].push_back(inst);
  }
};

// The figure's look: its FigureStyle's, else the plain figure painted from
// the renderer's material (a staged figure without a character).
FigureLook LookOf(const engine::Renderer& r) {
  if (const auto* style = r.gameObject()->GetComponent<FigureStyle>()) return style->look;
  FigureLook look;
  const engine::Material* m = r.sharedMaterial();
  // Overwrites a colour only when the material defines the key, so the preset value survives a
  // missing material or key.
  auto pick = [&](const char* key, engine::Color& out) {
    if (!m) return;
    auto it = m->colors.find(key);
    if (it != m->colors.end()) out = it->second;
  };
  look.shirt = r.EffectiveColor();
  pick("skin", look.skin);
  pick("pants", look.pants);
  pick("shoes", look.shoes);
  look.hair = look.accent = {0.85f, 0.15f, 0.12f, 1.0f};
  pick("hair", look.hair);
  pick("hair", look.accent);
  return look;
}

// The paint's own alpha is replaced by the renderer's, so the parts of a figure are equally
// see-through. The shirt colour stands in for a paint the switch doesn't list.
engine::Color Paint(const FigureLook& look, FigurePaint paint, float alpha) {
  engine::Color c = look.shirt;
  switch (paint) {
    case FigurePaint::Skin: c = look.skin; break;
    case FigurePaint::Shirt: c = look.shirt; break;
    case FigurePaint::Pants: c = look.pants; break;
    case FigurePaint::Shoes: c = look.shoes; break;
    case FigurePaint::Hair: c = look.hair; break;
    case FigurePaint::Accent: c = look.accent; break;
    case FigurePaint::Eyes: c = {0.08f, 0.08f, 0.1f, 1.0f}; break;
    case FigurePaint::HelmShell: c = look.helmet.shell; break;
    case FigurePaint::HelmTrim: c = look.helmet.trim; break;
    case FigurePaint::HelmGlow: c = look.helmet.glow; break;
    case FigurePaint::HelmMark: c = look.helmet.markColor; break;
  }
  c.a = alpha;
  return c;
}

// A soft dark disc on whatever is below the runner: without it a jump and a
// step onto a train look the same from the camera behind.
void AddBlobShadow(Gatherer& g, const engine::Renderer& r, const Vec3& feet, float height) {
  engine::RaycastHit hit;
  // Starting above the feet keeps the ray from beginning at or below the surface the runner stands
  // on, which it could then miss.
  Vec3 from = feet + Vec3(0.0f, 0.3f * height, 0.0f);
  if (!r.engine().physics().Raycast(from, Vec3(0, -1, 0), hit, 40.0f, engine::Physics::kAllLayers, engine::QueryTriggers::Ignore))
    return;
  float above = std::max(0.0f, feet.y - hit.point.y);
  // Strength and size both shrink with height. For a figure 1.8 tall the shadow is gone 7.2 above
  // the ground; at 3.6 the fade is 0.5, the radius 0.63 * 0.8 = 0.504 and the alpha 0.225.
  float fade = engine::Clamp01(1.0f - above / (4.0f * height));
  float radius = 0.35f * height * (1.0f - 0.4f * (1.0f - fade));
  Mat4 m = glm::translate(Mat4(1.0f), hit.point + Vec3(0.0f, 0.02f, 0.0f)) *
           glm::scale(Mat4(1.0f), Vec3(radius * 2.0f, 0.01f, radius * 2.0f));
  g.Add(UnitMesh::Sphere, m, {0.0f, 0.0f, 0.0f, 0.45f * fade}, 0.0f, false, true);
}

void AddRenderer(Gatherer& g, const engine::Renderer& r, float realSeconds) {
  const engine::Material* mat = r.sharedMaterial();
  engine::Color color = r.EffectiveColor();
  float emission = 0.0f;
  if (mat) {
    auto it = mat->floats.find("emission");
    if (it != mat->floats.end()) emission = engine::Clamp01(it->second);
  }
  const bool fading = mat && mat->IsFading();
  // A fading material takes the blended path even at full alpha, because the shader lowers its
  // alpha with distance.
  const bool blended = fading || color.a < 0.999f || (mat && mat->transparent);
  Mat4 base = r.transform()->localToWorldMatrix() * glm::translate(Mat4(1.0f), r.meshOffset);
  // The spin is multiplied in to the right of the offset, so the mesh turns about its own centre,
  // not about the transform's origin.
  if (r.spinSpeed != 0.0f)
    base = base * glm::rotate(Mat4(1.0f), r.spinSpeed * realSeconds * engine::kDeg2Rad, Vec3(0, 1, 0));
  const Vec3 size = r.meshSize;
  // Repeated rows (sleepers) are copies of the unit mesh along local z.
  const int copies = std::max(1, r.repeatCount);
  auto unit = [&](UnitMesh m, const Vec3& s) {
    for (int i = 0; i < copies; ++i) {
      // Centres the row on the mesh's origin: 3 copies at a step of 2 land at z = -2, 0 and 2.
      float z = (static_cast<float>(i) - 0.5f * static_cast<float>(copies - 1)) * r.repeatStep;
      Mat4 at = copies > 1 ? glm::translate(base, Vec3(0.0f, 0.0f, z)) : base;
      g.Add(m, glm::scale(at, s), color, emission, fading, blended);
    }
  };
  switch (r.mesh) {
    case engine::MeshKind::None: return;
    case engine::MeshKind::Box: unit(UnitMesh::Box, size); return;
    case engine::MeshKind::Cylinder: unit(UnitMesh::Cylinder, size); return;
    case engine::MeshKind::Sphere: unit(UnitMesh::Sphere, size); return;
    // The plane's y size and the quad's z size are replaced by 1. A zero there, as a flat plate
    // may have, would zero a matrix column and with it the shader's normals along that axis.
    case engine::MeshKind::Plane: unit(UnitMesh::Plane, {size.x, 1.0f, size.z}); return;
    case engine::MeshKind::Ramp: unit(UnitMesh::Ramp, size); return;
    case engine::MeshKind::Quad: unit(UnitMesh::Quad, {size.x, size.y, 1.0f}); return;
    case engine::MeshKind::Coin: unit(UnitMesh::Coin, size); return;
    case engine::MeshKind::Capsule: {
      // Caps stay round however the capsule is stretched.
      float radius = 0.5f * std::min(size.x, size.z);
      // For a size of 0.5 x 2.4 x 0.5 the radius is 0.25, the cylinder is 1.9 long and the caps
      // sit at -0.95 and 0.95. A size.y below the diameter leaves a body of 0 and both caps at the
      // centre.
      float body = std::max(0.0f, size.y - 2.0f * radius);
      g.Add(UnitMesh::Cylinder, glm::scale(base, {size.x, body, size.z}), color, emission, fading, blended);
      for (float end : {-0.5f, 0.5f})
        g.Add(UnitMesh::Sphere,
              glm::scale(glm::translate(base, {0.0f, end * body, 0.0f}), {size.x, 2.0f * radius, size.z}), color,
              emission, fading, blended);
      return;
    }
    case engine::MeshKind::Figure: {
      const engine::Animation* anim = r.gameObject()->GetComponentInParent<engine::Animation>();
      Mat4 figure = glm::scale(base, Vec3(size.y));
      const FigureLook look = LookOf(r);
      for (const FigurePart& part : BuildFigure(PoseFromAnimation(anim), look))
        g.Add(part.mesh, figure * part.local, Paint(look, part.paint, color.a),
              part.paint == FigurePaint::HelmGlow ? std::max(emission, 0.8f) : emission, fading, blended);
      if (r.castShadows) AddBlobShadow(g, r, Vec3(base * engine::Vec4(0.0f, -0.5f * size.y, 0.0f, 1.0f)), size.y);
      return;
    }
  }
}

// Sparks fly from a playing effect: each one born at a fixed rate with a
// direction hashed from its index, so the picture needs no per-spark state.
void AddParticles(Gatherer& g, const engine::ParticleSystem& ps, const Mat4& billboard) {
  const float life = 0.6f;
  float t = ps.elapsed();
  if (!ps.isPlaying() && t > ps.duration + life) return;
  float rate = std::max(1.0f, ps.emissionRate);
  int newest = static_cast<int>(std::floor(t * rate));
  // Spark i is born at i / rate, so the living ones were born between t - life and t. At t = 1 and
  // a rate of 40 these are i = 16 to 40.
  int oldest = std::max(0, static_cast<int>(std::ceil((t - life) * rate)));
  // A one-shot effect stops giving birth at its duration, while sparks already in the air live out
  // their time.
  if (!ps.loop) newest = std::min(newest, static_cast<int>(ps.duration * rate));
  // Limits an effect to its 65 youngest sparks when the rate is high.
  oldest = std::max(oldest, newest - 64);
  Vec3 origin = ps.transform()->position();
  for (int i = oldest; i <= newest; ++i) {
    float age = t - static_cast<float>(i) / rate;
    if (age < 0.0f || age > life) continue;
    // The product wraps at 32 bits and scatters neighbouring indices. The low 16 bits pick the
    // heading around y, the next 8 the upward speed from 2 to 5, so a spark keeps its path from
    // frame to frame.
    uint32_t h = static_cast<uint32_t>(i) * 2654435761u;
    float a = static_cast<float>(h & 0xffff) / 65535.0f * 2.0f * engine::kPi;
    float up = static_cast<float>((h >> 16) & 0xff) / 255.0f;
    Vec3 v(std::cos(a) * 2.0f, 2.0f + 3.0f * up, std::sin(a) * 2.0f);
    Vec3 p = origin + v * age + Vec3(0.0f, -4.9f * age * age, 0.0f);
    engine::Color c = ps.startColor;
    c.a *= 1.0f - age / life;
    Mat4 m = glm::translate(Mat4(1.0f), p) * billboard * glm::scale(Mat4(1.0f), Vec3(0.14f));
    g.Add(UnitMesh::Sphere, m, c, 1.0f, false, true);
  }
}

}  // namespace

void SceneFrame::Clear() {
  hasCamera = false;
  for (auto& v : opaque) v.clear();
  blended.clear();
  renderersSeen = renderersCulled = 0;
}

size_t SceneFrame::OpaqueCount() const {
  size_t n = 0;
  for (const auto& v : opaque) n += v.size();
  return n;
}

void BuildSceneFrame(engine::Engine& engine, int width, int height, float realSeconds, SceneFrame& out) {
  out.Clear();
  const engine::PresentationRegistry& registry = engine.Service<engine::PresentationRegistry>();
  engine::Camera* cam = registry.MainCamera();
  // The sky is settled before the camera check because the renderer clears to its fog colour even
  // without a camera.
  if (engine::Atmosphere* a = engine::Atmosphere::Active(engine)) {
    out.sky = a->look;
  } else {
    out.sky = engine::SkyLook{};
    if (cam) out.sky.skyHorizon = out.sky.fogColor = cam->backgroundColor;
  }
  if (!cam) return;
  out.hasCamera = true;
  float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  out.projection = glm::perspective(cam->fieldOfView * engine::kDeg2Rad, aspect, cam->nearClipPlane, cam->farClipPlane);
  // The game's z points forward; GL looks down -z. Flipping z turns the
  // left-handed world into GL's right-handed one.
  const engine::Transform* ct = cam->transform();
  Mat4 camWorld = glm::translate(Mat4(1.0f), ct->position()) * glm::mat4_cast(ct->rotation());
  // A point 10 ahead of the camera has z = 10 after the inverse and -10 after the flip. The flip
  // also reverses triangle winding, which matters if GL face culling is ever turned on.
  out.view = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(camWorld);
  out.viewProjection = out.projection * out.view;
  out.cameraPosition = ct->position();
  out.dissolve = {cam->dissolveNear, cam->dissolveFar};
  Frustum frustum(out.viewProjection);
  Gatherer g{out, frustum, out.cameraPosition};
  for (const engine::Renderer* r : registry.renderers()) {
    if (r->mesh == engine::MeshKind::None) continue;
    ++out.renderersSeen;
    AddRenderer(g, *r, realSeconds);
  }
  Mat4 billboard = glm::mat4_cast(ct->rotation());
  for (const engine::ParticleSystem* ps : registry.particles()) AddParticles(g, *ps, billboard);
  // Blending depends on order, so the farthest instance, measured to its centre, comes first.
  std::sort(out.blended.begin(), out.blended.end(),
            [](const auto& a, const auto& b) { return a.second.params[2] > b.second.params[2]; });
}

}  // namespace front
