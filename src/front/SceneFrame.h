// What one frame of the 3D scene draws, gathered from the scene's state on
// the CPU without touching GL: the camera's matrices, the sky look, and the
// mesh instances split into opaque batches (by mesh) and blended ones
// (sorted far to near). The renderer only uploads and submits this.
#pragma once

#include "engine/Renderer.h"
#include "front/MeshBuilder.h"

#include <array>
#include <vector>

namespace engine {
class Engine;
}

namespace front {

struct MeshInstance {
  float model[16];
  float color[4];
  // x: emission 0..1, y: 1 fades out with distance (a "_fadeout" material),
  // z: distance to the camera (blended sorting), w: 1 for a closed mesh
  // whose back faces are dropped.
  float params[4];
};

struct SceneFrame {
  bool hasCamera = false;
  engine::Mat4 view{1.0f}, projection{1.0f}, viewProjection{1.0f};
  engine::Vec3 cameraPosition{0.0f};
  engine::Vec2 dissolve{0.0f};  // the camera's dissolve distances, near and far
  engine::SkyLook sky;
  // Opaque instances per unit mesh; blended ones with their mesh.
  std::array<std::vector<MeshInstance>, static_cast<size_t>(UnitMesh::Count)> opaque;
  std::vector<std::pair<UnitMesh, MeshInstance>> blended;
  int renderersSeen = 0;
  int renderersCulled = 0;
  void Clear();
  size_t OpaqueCount() const;
};

// Gathers the frame. realSeconds drives the purely visual motion (coin spin,
// sparks) so that it runs on while the game is paused.
void BuildSceneFrame(engine::Engine& engine, int width, int height, float realSeconds, SceneFrame& out);

}  // namespace front
