/*
 * Holds the presentation state that a front end can draw from: mesh kinds, materials, sky looks,
 * renderers and particle timers. Renderers and particle systems enter a shared registry when
 * enabled and leave it when disabled. An Atmosphere moves its look towards a target a little each
 * frame, while colours and bounds are worked out on request from the component, its material and
 * its transform.
 */
#include "engine/Renderer.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

namespace engine {
namespace {
struct KindName {
  MeshKind kind;
  const char* name;
};
// Both lookups below read this table, so a kind without an entry is named "none" and cannot be
// found by name.
constexpr KindName kKinds[] = {
    {MeshKind::None, "none"},         {MeshKind::Box, "box"},         {MeshKind::Cylinder, "cylinder"},
    {MeshKind::Sphere, "sphere"},     {MeshKind::Capsule, "capsule"}, {MeshKind::Plane, "plane"},
    {MeshKind::Ramp, "ramp"},         {MeshKind::Quad, "quad"},       {MeshKind::Coin, "coin"},
    {MeshKind::Figure, "figure"},
};
}  // namespace

const char* MeshKindName(MeshKind kind) {
  for (const KindName& k : kKinds)
    if (k.kind == kind) return k.name;
  return "none";
}

// On an unknown name out keeps its old value.
bool MeshKindFromName(const std::string& name, MeshKind& out) {
  for (const KindName& k : kKinds)
    if (name == k.name) {
      out = k.kind;
      return true;
    }
  return false;
}

bool Material::IsFading() const {
  static constexpr std::string_view kSuffix = "_fadeout";
  // The size check comes first, since a shorter name would make the subtraction wrap round.
  return name.size() >= kSuffix.size() && name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
}

SkyLook SkyLook::Lerp(const SkyLook& a, const SkyLook& b, float t) {
  t = Clamp01(t);
  SkyLook o;
  o.skyTop = Color::Lerp(a.skyTop, b.skyTop, t);
  o.skyHorizon = Color::Lerp(a.skyHorizon, b.skyHorizon, t);
  o.fogColor = Color::Lerp(a.fogColor, b.fogColor, t);
  o.fogStart = engine::Lerp(a.fogStart, b.fogStart, t);
  o.fogEnd = engine::Lerp(a.fogEnd, b.fogEnd, t);
  o.sunColor = Color::Lerp(a.sunColor, b.sunColor, t);
  // A blend of two unit directions is shorter than 1, so it is normalized again. Opposite
  // directions cancel at t = 0.5, as with (0,1,0) and (0,-1,0); the next line then takes the
  // target's direction.
  o.sunDirection = Normalize(engine::Lerp(a.sunDirection, b.sunDirection, t));
  if (o.sunDirection == kZero) o.sunDirection = b.sunDirection;
  o.ambient = Color::Lerp(a.ambient, b.ambient, t);
  return o;
}

// Matches the name without regard to case and fills a local look first, so out is written only
// when the name is known.
bool SkyLook::Preset(const std::string& environment, SkyLook& out) {
  std::string n;
  // tolower needs a value in the unsigned char range; a plain char may be negative.
  for (char c : environment) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  SkyLook l;
  if (n == "mine") {
    // Underground: a warm lamp-lit dusk, short fog that swallows the tunnel.
    l.skyTop = {0.10f, 0.07f, 0.06f, 1};
    l.skyHorizon = {0.42f, 0.24f, 0.12f, 1};
    l.fogColor = {0.30f, 0.18f, 0.10f, 1};
    l.fogStart = 25.0f;
    l.fogEnd = 150.0f;
    l.sunColor = {1.0f, 0.78f, 0.5f, 1};
    l.sunDirection = {-0.3f, 0.9f, -0.3f};
    l.ambient = {0.30f, 0.22f, 0.18f, 1};
  } else if (n == "rock") {
    // Desert canyon: hot orange haze under a pale sky.
    l.skyTop = {0.45f, 0.62f, 0.86f, 1};
    l.skyHorizon = {0.96f, 0.76f, 0.52f, 1};
    l.fogColor = {0.93f, 0.74f, 0.52f, 1};
    l.fogStart = 70.0f;
    l.fogEnd = 300.0f;
    l.sunColor = {1.0f, 0.9f, 0.72f, 1};
    l.sunDirection = {0.5f, 0.7f, -0.3f};
    l.ambient = {0.48f, 0.38f, 0.32f, 1};
  } else if (n == "forest") {
    // Deep green woods: blue sky, green-grey haze.
    l.skyTop = {0.28f, 0.55f, 0.88f, 1};
    l.skyHorizon = {0.70f, 0.86f, 0.80f, 1};
    l.fogColor = {0.56f, 0.72f, 0.62f, 1};
    l.fogStart = 50.0f;
    l.fogEnd = 240.0f;
    l.sunColor = {1.0f, 0.98f, 0.88f, 1};
    l.sunDirection = {0.35f, 0.85f, -0.4f};
    l.ambient = {0.34f, 0.42f, 0.36f, 1};
  } else if (n == "snow") {
    // Snowfield: white-blue sky, bright cold fog, strong ambient bounce.
    l.skyTop = {0.55f, 0.70f, 0.92f, 1};
    l.skyHorizon = {0.92f, 0.95f, 1.0f, 1};
    l.fogColor = {0.88f, 0.92f, 0.98f, 1};
    l.fogStart = 40.0f;
    l.fogEnd = 220.0f;
    l.sunColor = {0.95f, 0.97f, 1.0f, 1};
    l.sunDirection = {-0.4f, 0.6f, -0.5f};
    l.ambient = {0.60f, 0.66f, 0.75f, 1};
  } else {
    return false;
  }
  out = l;
  return true;
}

void Atmosphere::BlendTo(const SkyLook& to, float seconds) {
  // Switching at once also keeps a zero duration away from the division in Update.
  if (seconds <= 0.0f) {
    look = to;
    blending_ = false;
    return;
  }
  // Starts from the look shown now, even halfway through another blend, so a new target causes no
  // jump.
  from_ = look;
  to_ = to;
  duration_ = seconds;
  elapsed_ = 0.0f;
  blending_ = true;
}

void Atmosphere::Update() {
  if (!blending_) return;
  elapsed_ += engine().time().deltaTime();
  // After 0.5 of 2 seconds t is 0.25. A long frame can take it past 1, but SkyLook::Lerp clamps
  // it, so the last step does not overshoot.
  float t = elapsed_ / duration_;
  look = SkyLook::Lerp(from_, to_, t);
  if (t >= 1.0f) blending_ = false;
}

Atmosphere* Atmosphere::Active(Engine& engine) {
  // The cached one is nearly always the live one; scan only when it is off.
  Atmosphere* a = engine.FindCached<Atmosphere>();
  if (a && a->isActiveAndEnabled()) return a;
  return engine.scene().FindObjectOfType<Atmosphere>();
}

// Creates a default material on first use, whereas Find returns null. The library owns it through
// a unique_ptr, so the returned pointer stays valid as more are added.
Material* MaterialLibrary::Get(const std::string& name) {
  auto it = materials_.find(name);
  if (it != materials_.end()) return it->second.get();
  auto m = std::make_unique<Material>();
  m->name = name;
  Material* raw = m.get();
  materials_.emplace(name, std::move(m));
  return raw;
}

Material* MaterialLibrary::Find(const std::string& name) const {
  auto it = materials_.find(name);
  return it == materials_.end() ? nullptr : it->second.get();
}

// Replaces the first material and leaves the others in place.
void Renderer::SetSharedMaterial(Material* m) {
  if (sharedMaterials.empty())
    sharedMaterials.push_back(m);
  else
    sharedMaterials.front() = m;
}

// The material's colour tints the renderer's own channel by channel: 0.5 times 0.5 gives 0.25.
// Without a material the renderer's colour stands alone.
Color Renderer::EffectiveColor() const {
  Color c = color;
  if (const Material* m = sharedMaterial()) {
    c.r *= m->color.r;
    c.g *= m->color.g;
    c.b *= m->color.b;
    c.a *= m->color.a;
  }
  return c;
}

// Transforms the eight corners of the local box and encloses them, so a rotated mesh gets an
// axis-aligned box that may be larger than the mesh.
Bounds Renderer::bounds() const {
  const Transform* t = transform();
  Vec3 h = meshSize * 0.5f;
  // Repeats spread evenly to both sides along local z: 5 copies at step 2 add 0.5 * 4 * 2 = 4 to
  // each half. fabs lets the step be negative.
  if (repeatCount > 1) h.z += 0.5f * static_cast<float>(repeatCount - 1) * std::fabs(repeatStep);
  // Starts at the transformed centre, because a default box would pull in the world origin.
  Bounds b{t->TransformPoint(meshOffset), Vec3(0.0f)};
  for (int i = 0; i < 8; ++i) {
    // The three bits of i pick the sign on x, y and z, so 0 to 7 visits each corner once.
    Vec3 corner = meshOffset + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    b.Encapsulate(t->TransformPoint(corner));
  }
  return b;
}

void Renderer::OnEnable() { engine().Service<PresentationRegistry>().Add(this); }
void Renderer::OnDisable() { engine().Service<PresentationRegistry>().Remove(this); }
void ParticleSystem::OnEnable() { engine().Service<PresentationRegistry>().Add(this); }
void ParticleSystem::OnDisable() { engine().Service<PresentationRegistry>().Remove(this); }

void PresentationRegistry::Add(Camera* c) {
  // Adding a camera twice keeps one entry and its original place, which matters for the order in
  // MainCamera.
  if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}

void PresentationRegistry::Remove(Camera* c) { std::erase(cameras_, c); }

// The earliest added camera that is enabled and tagged wins; null when there is none.
Camera* PresentationRegistry::MainCamera() const {
  for (Camera* c : cameras_)
    if (c->enabled() && c->gameObject()->CompareTag("MainCamera")) return c;
  return nullptr;
}

// Calling this while already playing restarts the clock.
void ParticleSystem::Play() {
  playing_ = true;
  elapsed_ = 0.0f;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Update() {
  if (!playing_) return;
  elapsed_ += engine().time().deltaTime();
  // A looping system runs until Stop, and its elapsed_ keeps growing past duration.
  if (!loop && elapsed_ >= duration) playing_ = false;
}

}  // namespace engine
