/*
 * Builds unit-sized shapes as plain triangle lists: three vertices in a row make one triangle, and
 * shared corners are repeated. The second BuildUnitMesh turns an engine mesh kind into a UnitMesh
 * and calls the first, which picks a shape function. Those functions append to the vector they are
 * given, with shapes centred on the origin and reaching at most 0.5 along each axis.
 */
#include "front/MeshBuilder.h"

#include "engine/Math.h"

namespace front {
namespace {

using engine::Vec3;

// The normal comes from the caller and isn't worked out from the corners, so a face that is turned
// needs a new n too.
void Tri(std::vector<MeshVertex>& v, Vec3 a, Vec3 b, Vec3 c, Vec3 n) {
  for (const Vec3& p : {a, b, c}) v.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
}

// Corners must run round the edge, since the split is a-b-c and a-c-d; a crossed order would not
// fill the rectangle.
void Quad(std::vector<MeshVertex>& v, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  Tri(v, a, b, c, n);
  Tri(v, a, c, d, n);
}

void Box(std::vector<MeshVertex>& v) {
  const float h = 0.5f;
  Quad(v, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  Quad(v, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
  Quad(v, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
  Quad(v, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
  Quad(v, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
  Quad(v, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
}

// A cylinder of radius 0.5 and length 1 along the axis (0 = y, 1 = z).
void Cylinder(std::vector<MeshVertex>& v, int axis, int segments) {
  auto P = [axis](float x, float a, float y) { return axis == 0 ? Vec3(x, a, y) : Vec3(x, y, a); };
  Vec3 up = axis == 0 ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
  for (int i = 0; i < segments; ++i) {
    float a0 = 2.0f * engine::kPi * static_cast<float>(i) / static_cast<float>(segments);
    // The last segment ends at a full turn, back at the start, so the side closes. With 20
    // segments each spans 18 degrees.
    float a1 = 2.0f * engine::kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
    float x0 = 0.5f * std::cos(a0), y0 = 0.5f * std::sin(a0);
    float x1 = 0.5f * std::cos(a1), y1 = 0.5f * std::sin(a1);
    Vec3 n0 = P(std::cos(a0), 0, std::sin(a0)), n1 = P(std::cos(a1), 0, std::sin(a1));
    Vec3 b0 = P(x0, -0.5f, y0), b1 = P(x1, -0.5f, y1), t0 = P(x0, 0.5f, y0), t1 = P(x1, 0.5f, y1);
    // The side doesn't go through Tri, which gives all three corners one normal; here each edge
    // has its own, so shading can run smoothly round.
    v.push_back({b0.x, b0.y, b0.z, n0.x, n0.y, n0.z});
    v.push_back({t0.x, t0.y, t0.z, n0.x, n0.y, n0.z});
    v.push_back({t1.x, t1.y, t1.z, n1.x, n1.y, n1.z});
    v.push_back({b0.x, b0.y, b0.z, n0.x, n0.y, n0.z});
    v.push_back({t1.x, t1.y, t1.z, n1.x, n1.y, n1.z});
    v.push_back({b1.x, b1.y, b1.z, n1.x, n1.y, n1.z});
    Tri(v, P(0, 0.5f, 0), t1, t0, up);
    Tri(v, P(0, -0.5f, 0), b0, b1, -up);
  }
}

void Sphere(std::vector<MeshVertex>& v, int rings, int segments) {
  auto At = [&](int r, int s) {
    float theta = engine::kPi * static_cast<float>(r) / static_cast<float>(rings);
    float phi = 2.0f * engine::kPi * static_cast<float>(s) / static_cast<float>(segments);
    return Vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // At gives a point on a sphere of radius 1, which serves as the normal and, halved, as the
      // position: with 10 rings, r = 5 and s = 0 give normal (1, 0, 0) at (0.5, 0, 0). At the
      // poles two corners meet, so one triangle of the cell has no area.
      Vec3 a = At(r, s), b = At(r + 1, s), c = At(r + 1, s + 1), d = At(r, s + 1);
      for (const Vec3& p : {a, b, c, a, c, d}) v.push_back({p.x * 0.5f, p.y * 0.5f, p.z * 0.5f, p.x, p.y, p.z});
    }
}

void Ramp(std::vector<MeshVertex>& v) {
  const float h = 0.5f;
  // The slope climbs along z, so a runner coming from -z runs up it.
  Vec3 slope = engine::Normalize(Vec3(0, 1, -1));
  // The slope, with a normal of about (0, 0.71, -0.71), meets the floor at z = -0.5, so there is
  // no face towards -z.
  Quad(v, {-h, -h, -h}, {-h, h, h}, {h, h, h}, {h, -h, -h}, slope);
  Quad(v, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
  Quad(v, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
  Tri(v, {h, -h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  Tri(v, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-1, 0, 0});
}

}  // namespace

std::vector<MeshVertex> BuildUnitMesh(UnitMesh mesh) {
  std::vector<MeshVertex> v;
  switch (mesh) {
    case UnitMesh::Box: Box(v); break;
    case UnitMesh::Cylinder: Cylinder(v, 0, 20); break;
    case UnitMesh::Sphere: Sphere(v, 10, 16); break;
    case UnitMesh::Plane: Quad(v, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0}); break;
    case UnitMesh::Ramp: Ramp(v); break;
    case UnitMesh::Quad: Quad(v, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1}); break;
    case UnitMesh::Coin: Cylinder(v, 1, 24); break;
    case UnitMesh::Count: break;
  }
  return v;
}

std::vector<MeshVertex> BuildUnitMesh(engine::MeshKind kind) {
  switch (kind) {
    case engine::MeshKind::Box: return BuildUnitMesh(UnitMesh::Box);
    case engine::MeshKind::Cylinder: return BuildUnitMesh(UnitMesh::Cylinder);
    case engine::MeshKind::Sphere: return BuildUnitMesh(UnitMesh::Sphere);
    case engine::MeshKind::Plane: return BuildUnitMesh(UnitMesh::Plane);
    case engine::MeshKind::Ramp: return BuildUnitMesh(UnitMesh::Ramp);
    case engine::MeshKind::Quad: return BuildUnitMesh(UnitMesh::Quad);
    case engine::MeshKind::Coin: return BuildUnitMesh(UnitMesh::Coin);
    // These kinds give an empty list, as UnitMesh::Count does above, so callers must accept a mesh
    // with no vertices.
    case engine::MeshKind::None:
    case engine::MeshKind::Capsule:
    case engine::MeshKind::Figure: return {};
  }
  return {};
}

}  // namespace front
