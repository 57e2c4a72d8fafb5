#include "engine/Renderer.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace engine {
namespace {
struct KindName {
  MeshKind kind;
  const char* name;
};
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

bool MeshKindFromName(const std::string& name, MeshKind& out) {
  for (const KindName& k : kKinds)
    if (name == k.name) {
      out = k.kind;
      return true;
    }
  return false;
}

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

void Renderer::SetSharedMaterial(Material* m) {
  if (sharedMaterials.empty())
    sharedMaterials.push_back(m);
  else
    sharedMaterials.front() = m;
}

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

Bounds Renderer::bounds() const {
  const Transform* t = transform();
  Vec3 h = meshSize * 0.5f;
  Bounds b{t->TransformPoint(meshOffset), Vec3(0.0f)};
  for (int i = 0; i < 8; ++i) {
    Vec3 corner = meshOffset + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    b.Encapsulate(t->TransformPoint(corner));
  }
  return b;
}

void ParticleSystem::Play() {
  playing_ = true;
  elapsed_ = 0.0f;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Update() {
  if (!playing_) return;
  elapsed_ += engine().time().deltaTime();
  if (!loop && elapsed_ >= duration) playing_ = false;
}

}  // namespace engine
