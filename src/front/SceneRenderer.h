// Submits a SceneFrame with GL ES 3.0: the sky gradient, then the opaque
// batches as instanced draws, then the blended instances far to near.
#pragma once

#include "front/SceneFrame.h"

#include <string>

namespace front {

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool Init(std::string& error);
  void Draw(const SceneFrame& frame, int width, int height);
  int drawCalls() const { return drawCalls_; }

 private:
  struct Mesh {
    unsigned vao = 0, vbo = 0;
    int count = 0;
  };
  void BindInstances(const Mesh& mesh, size_t firstInstance);

  unsigned meshProgram_ = 0, skyProgram_ = 0;
  unsigned instanceBuffer_ = 0, skyVao_ = 0;
  size_t instanceCapacity_ = 0;
  Mesh meshes_[static_cast<size_t>(UnitMesh::Count)];
  int uViewProj_ = -1, uCamPos_ = -1, uSunDir_ = -1, uSunColor_ = -1, uAmbient_ = -1, uFogColor_ = -1, uFog_ = -1, uDissolve_ = -1;
  int uSkyInv_ = -1, uSkyCam_ = -1, uSkyTop_ = -1, uSkyHorizon_ = -1, uSkyFog_ = -1, uSkySun_ = -1, uSkySunColor_ = -1;
  std::vector<MeshInstance> scratch_;
  int drawCalls_ = 0;
};

}  // namespace front
