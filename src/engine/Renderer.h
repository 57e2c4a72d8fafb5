// What the game asks the front end to draw. The game sets visibility, a mesh
// kind with its size, a colour and material names; headless, this is state.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class MeshKind { None, Box, Cylinder, Sphere, Capsule, Plane, Ramp, Quad, Coin, Figure };

const char* MeshKindName(MeshKind kind);
bool MeshKindFromName(const std::string& name, MeshKind& out);

// A named material shared by renderers. Fading materials are the opaque
// ones' counterparts named "<name>_fadeout".
struct Material {
  std::string name;
  Color color;
  bool transparent = false;
  std::map<std::string, float> floats;  // named shader properties
  std::map<std::string, Color> colors;
};

class MaterialLibrary {
 public:
  // The material of that name, created white on first use.
  Material* Get(const std::string& name);
  Material* Find(const std::string& name) const;
  size_t Count() const { return materials_.size(); }

 private:
  std::map<std::string, std::unique_ptr<Material>> materials_;
};

class Renderer : public Component {
 public:
  Renderer() { SetTicks(false, false); }

  MeshKind mesh = MeshKind::Box;
  Vec3 meshSize{1.0f};     // local size of the mesh before the transform's scale
  Vec3 meshOffset{0.0f};   // local centre of the mesh
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  std::vector<Material*> sharedMaterials;
  bool castShadows = true;

  Material* sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials.front(); }
  void SetSharedMaterial(Material* m);
  // The colour the front end draws: the material's times the renderer's tint.
  Color EffectiveColor() const;
  bool isVisible() const { return isActiveAndEnabled() && mesh != MeshKind::None; }
  Bounds bounds() const;  // world axis-aligned bounds of the mesh
};

class MeshRenderer : public Renderer {};

// A particle effect: the game plays and stops it; the front end draws sparks.
class ParticleSystem : public Component {
 public:
  ParticleSystem() { SetTicks(true, false); }
  void Play();
  void Stop();
  void Clear() { elapsed_ = 0.0f; }
  bool isPlaying() const { return playing_; }
  float duration = 1.0f;
  bool loop = false;
  float emissionRate = 20.0f;
  Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
  float elapsed() const { return elapsed_; }
  void Update() override;

 private:
  bool playing_ = false;
  float elapsed_ = 0.0f;
};

}  // namespace engine
