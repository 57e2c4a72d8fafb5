// What the game asks the front end to draw. The game sets visibility, a mesh
// kind with its size, a colour and material names; headless, this is state.
#pragma once

#include "engine/Component.h"
#include "engine/IndexedList.h"
#include "engine/Math.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Camera;

// Box, Cylinder (axis y), Sphere, Capsule (axis y) fill meshSize; Plane lies
// flat at the origin (meshSize.y unused); Ramp rises from its front-bottom
// edge (z = -size.z/2) to its back-top; Quad stands upright facing -z;
// Coin is a disc facing z; Figure is the articulated runner, posed from the
// Animation component on its object or a parent.
enum class MeshKind { None, Box, Cylinder, Sphere, Capsule, Plane, Ramp, Quad, Coin, Figure };

const char* MeshKindName(MeshKind kind);
bool MeshKindFromName(const std::string& name, MeshKind& out);

// A named material shared by renderers. Fading materials are the opaque
// ones' counterparts named "<name>_fadeout": the front end draws them
// blended, fading in with distance from the camera. The float "emission"
// (0..1) makes a material glow regardless of light (invincibility markers).
struct Material {
  // True for a "<name>_fadeout" material.
  bool IsFading() const;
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
  // Keep the presentation registry current; final so no subclass can skip it.
  void OnEnable() final;
  void OnDisable() final;

  MeshKind mesh = MeshKind::Box;
  Vec3 meshSize{1.0f};     // local size of the mesh before the transform's scale
  Vec3 meshOffset{0.0f};   // local centre of the mesh
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  std::vector<Material*> sharedMaterials;
  bool castShadows = true;
  // Turns the mesh about its local up axis while drawn (degrees per real
  // second); coins use it so the simulation never has to tick them.
  float spinSpeed = 0.0f;
  // Draws repeatCount copies of the mesh repeatStep apart along local z,
  // centred on meshOffset: a row of sleepers is one renderer, not hundreds
  // of objects. Capsules and figures are drawn once.
  int repeatCount = 1;
  float repeatStep = 0.0f;

  Material* sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials.front(); }
  void SetSharedMaterial(Material* m);
  // The colour the front end draws: the material's times the renderer's tint.
  Color EffectiveColor() const;
  bool isVisible() const { return isActiveAndEnabled() && mesh != MeshKind::None; }
  Bounds bounds() const;  // world axis-aligned bounds of the mesh

 private:
  friend class PresentationRegistry;
  int registryIndex_ = -1;
};

class MeshRenderer : public Renderer {};

// How the sky, the fog and the light look. The sky component of the game
// blends between the environments' looks; the front end only reads it.
struct SkyLook {
  Color skyTop{0.35f, 0.55f, 0.85f, 1.0f};      // zenith
  Color skyHorizon{0.75f, 0.85f, 0.95f, 1.0f};  // where the track meets the sky
  Color fogColor{0.75f, 0.85f, 0.95f, 1.0f};
  float fogStart = 60.0f;   // metres from the camera where fog begins
  float fogEnd = 260.0f;    // metres where everything is fog colour
  Color sunColor{1.0f, 0.97f, 0.9f, 1.0f};
  Vec3 sunDirection{0.35f, 0.85f, -0.4f};      // towards the sun, world space
  Color ambient{0.42f, 0.45f, 0.5f, 1.0f};      // light in the shade
  // Component-wise blend; t is clamped to [0, 1].
  static SkyLook Lerp(const SkyLook& a, const SkyLook& b, float t);
  // The built-in look of "mine", "rock", "forest" or "snow" (any case);
  // false, and out untouched, for another name.
  static bool Preset(const std::string& environment, SkyLook& out);
};

// The scene's sky and fog. The first active one is drawn; without one the
// front end uses the main camera's background colour and a default look.
class Atmosphere : public Component {
 public:
  Atmosphere() { SetTicks(true, false); }
  SkyLook look;
  // Shows the blend of two looks, t = 0 being from (for a blend the caller
  // drives, say by the runner's progress through a transition piece).
  void Blend(const SkyLook& from, const SkyLook& to, float t) { look = SkyLook::Lerp(from, to, t); }
  // Blends from the current look to another over seconds of game time (at
  // once for 0); a later call starts from wherever the look is then.
  void BlendTo(const SkyLook& to, float seconds);
  bool isBlending() const { return blending_; }
  void Update() override;
  static Atmosphere* Active(Engine& engine);

 private:
  SkyLook from_, to_;
  float duration_ = 0.0f, elapsed_ = 0.0f;
  bool blending_ = false;
};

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
  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class PresentationRegistry;
  bool playing_ = false;
  float elapsed_ = 0.0f;
  int registryIndex_ = -1;
};

// Every renderer, effect and camera that is enabled on an active object,
// kept current by the components themselves (one engine service), so the
// front end reads what to draw without scanning the whole scene each frame.
class PresentationRegistry {
 public:
  const std::vector<Renderer*>& renderers() const { return renderers_; }
  const std::vector<ParticleSystem*>& particles() const { return particles_; }
  const std::vector<Camera*>& cameras() const { return cameras_; }
  void Add(Renderer* r) { IndexedInsert(renderers_, r, r->registryIndex_); }
  void Remove(Renderer* r) { IndexedErase(renderers_, r->registryIndex_, [](Renderer* x) -> int& { return x->registryIndex_; }); }
  void Add(ParticleSystem* p) { IndexedInsert(particles_, p, p->registryIndex_); }
  void Remove(ParticleSystem* p) {
    IndexedErase(particles_, p->registryIndex_, [](ParticleSystem* x) -> int& { return x->registryIndex_; });
  }
  void Add(Camera* c);
  void Remove(Camera* c);
  // The enabled camera tagged "MainCamera", as Camera::main finds it.
  Camera* MainCamera() const;

 private:
  std::vector<Renderer*> renderers_;
  std::vector<ParticleSystem*> particles_;
  std::vector<Camera*> cameras_;
};

}  // namespace engine
