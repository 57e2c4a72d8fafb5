// The geometry of every mesh kind, built once on the CPU as triangles with
// normals in the game's frame (y up, z forward). Unit sized and centred, so
// an instance's model matrix scales them to the renderer's meshSize.
#pragma once

#include "engine/Renderer.h"

#include <vector>

namespace front {

struct MeshVertex {
  float px, py, pz;
  float nx, ny, nz;
};

// Triangles of one unit mesh. Capsules and figures are drawn as several of
// these, so they have no mesh of their own (an empty list).
std::vector<MeshVertex> BuildUnitMesh(engine::MeshKind kind);

// The primitive meshes the renderer uploads, one per entry.
enum class UnitMesh { Box, Cylinder, Sphere, Plane, Ramp, Quad, Coin, Count };
std::vector<MeshVertex> BuildUnitMesh(UnitMesh mesh);

}  // namespace front
