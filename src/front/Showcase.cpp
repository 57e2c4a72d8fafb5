/*
 * Builds a fixed sample scene that shows the game's track, obstacles, coins, runner and sky
 * without playing it. ParseShowcaseName reads the variant from a name, and BuildShowcase replaces
 * the current scene with it: camera and sky first, then the shared materials, then the world under
 * one "Track" object. The helpers place everything through Builder, which makes one object per
 * mesh, and find materials by name. Obstacles, coins and runner have fixed positions whatever the
 * number of track pieces.
 */
#include "front/Showcase.h"

#include "engine/Animation.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Anchor.h"
#include "engine/ui/Label.h"
#include "engine/ui/Root.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Template.h"
#include "front/FigurePose.h"

namespace front {
namespace {

using engine::Color;
using engine::MeshKind;
using engine::Vec3;

constexpr float kLane = 2.5f;  // metres between lanes in the showcase

struct Look {
  Color ground, side, accent, foliage, rail;
};

// An unknown name gets the last, green set of colours, just as Decor gives it the round trees.
Look LookFor(const std::string& env) {
  if (env == "mine") return {{0.36f, 0.27f, 0.2f, 1}, {0.25f, 0.2f, 0.17f, 1}, {0.55f, 0.38f, 0.2f, 1}, {0.4f, 0.32f, 0.25f, 1}, {0.5f, 0.5f, 0.52f, 1}};
  if (env == "rock") return {{0.78f, 0.55f, 0.36f, 1}, {0.7f, 0.42f, 0.26f, 1}, {0.86f, 0.62f, 0.4f, 1}, {0.55f, 0.6f, 0.3f, 1}, {0.55f, 0.5f, 0.48f, 1}};
  if (env == "snow") return {{0.78f, 0.82f, 0.9f, 1}, {0.8f, 0.85f, 0.92f, 1}, {0.62f, 0.42f, 0.28f, 1}, {0.2f, 0.42f, 0.3f, 1}, {0.45f, 0.47f, 0.52f, 1}};
  return {{0.36f, 0.56f, 0.28f, 1}, {0.3f, 0.46f, 0.24f, 1}, {0.45f, 0.3f, 0.18f, 1}, {0.18f, 0.48f, 0.2f, 1}, {0.5f, 0.48f, 0.45f, 1}};
}

// Creates mesh objects under a default parent; the engine and that parent must outlive it.
struct Builder {
  engine::Engine& e;
  engine::Transform* parent;

  // The position is local to under, or to the builder's parent when under is null. An empty
  // material name leaves the renderer's shared material unset. No collider is added here.
  engine::MeshRenderer* Mesh(const std::string& name, MeshKind kind, Vec3 pos, Vec3 size, Color c,
                             engine::Transform* under = nullptr, const std::string& material = "") {
    engine::GameObject* go = e.scene().CreateObject(name, under ? under : parent);
    go->transform()->SetLocalPosition(pos);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->mesh = kind;
    r->meshSize = size;
    r->color = c;
    if (!material.empty()) r->SetSharedMaterial(e.materials().Get(material));
    return r;
  }
};

void Decor(Builder& b, const std::string& env, float z, engine::Transform* piece, const Look& look, const std::string& mat) {
  for (float side : {-1.0f, 1.0f}) {
    float x = side * 7.5f;
    if (env == "mine") {
      // Timber arches over a tunnel.
      b.Mesh("post", MeshKind::Box, {side * 5.2f, 3.0f, z}, {0.5f, 6.0f, 0.5f}, look.accent, piece, mat);
      // Built on one pass of the side loop only, because a single beam spans both posts: they
      // reach out to 5.45 on either side and the beam to 5.5.
      if (side > 0) b.Mesh("beam", MeshKind::Box, {0, 6.2f, z}, {11.0f, 0.5f, 0.6f}, look.accent, piece, mat);
      b.Mesh("wall", MeshKind::Box, {side * 6.5f, 4.0f, z + 10}, {2.0f, 8.0f, 20.0f}, look.side, piece, mat);
      b.Mesh("lamp", MeshKind::Sphere, {side * 4.8f, 5.2f, z}, {0.35f, 0.35f, 0.35f}, {1.0f, 0.85f, 0.45f, 1}, piece, "lamp");
    } else if (env == "rock") {
      b.Mesh("boulder", MeshKind::Sphere, {x, 2.0f, z + 5}, {6.0f, 5.0f, 7.0f}, look.side, piece, mat);
      b.Mesh("mesa", MeshKind::Box, {side * 12.0f, 6.0f, z + 15}, {6.0f, 12.0f, 10.0f}, look.accent, piece, mat);
      b.Mesh("cactus", MeshKind::Capsule, {side * 5.6f, 1.2f, z + 12}, {0.5f, 2.4f, 0.5f}, look.foliage, piece, mat);
    } else {
      // Trees: trunks with round (forest) or pointed, snow-capped (snow) crowns.
      for (float dz : {0.0f, 13.0f, 27.0f}) {
        // Sets the middle tree back a little: the remainders for 0, 13 and 27 are 0, 1 and 0, so
        // the trunks stand 6, 7 and 6 from the centre.
        float tx = side * (6.0f + std::fmod(dz, 3.0f));
        b.Mesh("trunk", MeshKind::Cylinder, {tx, 1.5f, z + dz}, {0.5f, 3.0f, 0.5f}, look.accent, piece, mat);
        if (env == "snow") {
          b.Mesh("pine", MeshKind::Capsule, {tx, 4.2f, z + dz}, {2.4f, 4.0f, 2.4f}, look.foliage, piece, mat);
          b.Mesh("snowcap", MeshKind::Sphere, {tx, 5.9f, z + dz}, {1.4f, 0.9f, 1.4f}, {0.97f, 0.98f, 1, 1}, piece, mat);
        } else {
          b.Mesh("crown", MeshKind::Sphere, {tx, 4.3f, z + dz}, {3.2f, 3.0f, 3.2f}, look.foliage, piece, mat);
        }
      }
    }
  }
}

// One 40 m piece: ground, rails and sleepers for three lanes, decoration.
void Piece(Builder& b, const std::string& env, float z, bool hasGap, bool far, int index) {
  Look look = LookFor(env);
  // The fading variant goes through the blended path of the scene frame, the plain one normally
  // through the opaque batches.
  std::string mat = far ? "track_fadeout" : "track";
  engine::GameObject* go = b.e.scene().CreateObject("Piece" + std::to_string(index), b.parent);
  go->transform()->SetLocalPosition({0, 0, z});
  engine::Transform* piece = go->transform();
  // The ground is solid, so the runner's shadow has something to fall on.
  auto solid = [](engine::MeshRenderer* r) { r->gameObject()->AddComponent<engine::BoxCollider>()->SetSize(r->meshSize); };
  if (hasGap) {
    // A gap: the ground stops for 8 m and the runner must jump.
    solid(b.Mesh("ground", MeshKind::Box, {0, -0.25f, 8.0f}, {12.0f, 0.5f, 16.0f}, look.ground, piece, mat));
    solid(b.Mesh("ground", MeshKind::Box, {0, -0.25f, 32.0f}, {12.0f, 0.5f, 16.0f}, look.ground, piece, mat));
    b.Mesh("gapEdge", MeshKind::Box, {0, -0.05f, 16.2f}, {12.0f, 0.12f, 0.4f}, {0.95f, 0.8f, 0.1f, 1}, piece, mat);
  } else {
    solid(b.Mesh("ground", MeshKind::Box, {0, -0.25f, 20.0f}, {12.0f, 0.5f, 40.0f}, look.ground, piece, mat));
  }
  for (int lane = -1; lane <= 1; ++lane) {
    float x = static_cast<float>(lane) * kLane;
    // Ten sleepers per lane, centred at 2, 6 and so on up to 38. With a gap, those at 18 and 22
    // are left out, as the ground is missing from 16 to 24.
    for (float dz = hasGap ? 0.0f : 0.0f; dz < 40.0f; dz += 4.0f) {
      if (hasGap && dz >= 16.0f && dz < 24.0f) continue;
      b.Mesh("sleeper", MeshKind::Box, {x, 0.05f, dz + 2.0f}, {1.8f, 0.1f, 0.4f}, look.accent, piece, mat);
    }
    for (float side : {-0.55f, 0.55f}) {
      if (hasGap) {
        b.Mesh("rail", MeshKind::Box, {x + side, 0.15f, 8.0f}, {0.1f, 0.12f, 16.0f}, look.rail, piece, mat);
        b.Mesh("rail", MeshKind::Box, {x + side, 0.15f, 32.0f}, {0.1f, 0.12f, 16.0f}, look.rail, piece, mat);
      } else {
        b.Mesh("rail", MeshKind::Box, {x + side, 0.15f, 20.0f}, {0.1f, 0.12f, 40.0f}, look.rail, piece, mat);
      }
    }
  }
  Decor(b, env, 0.0f, piece, look, mat);
}

void Obstacles(Builder& b) {
  Color red{0.88f, 0.18f, 0.15f, 1}, white{0.95f, 0.95f, 0.95f, 1};
  // A low barrier to jump over (left lane).
  engine::GameObject* low = b.e.scene().CreateObject("BarrierJump", b.parent);
  low->transform()->SetLocalPosition({-kLane, 0, 26});
  // Four stripes, each 0.5 wide and centred at -0.75, -0.25, 0.25 and 0.75, join into one board
  // from -1 to 1, starting with red.
  for (int i = 0; i < 4; ++i)
    b.Mesh("stripe", MeshKind::Box, {-0.75f + 0.5f * static_cast<float>(i), 0.75f, 0}, {0.5f, 0.35f, 0.15f}, i % 2 ? white : red, low->transform());
  b.Mesh("leg", MeshKind::Box, {-0.9f, 0.3f, 0}, {0.12f, 0.6f, 0.5f}, white, low->transform());
  b.Mesh("leg", MeshKind::Box, {0.9f, 0.3f, 0}, {0.12f, 0.6f, 0.5f}, white, low->transform());
  // A high bar to roll under (right lane).
  engine::GameObject* high = b.e.scene().CreateObject("BarrierRoll", b.parent);
  high->transform()->SetLocalPosition({kLane, 0, 34});
  b.Mesh("post", MeshKind::Cylinder, {-1.0f, 1.2f, 0}, {0.18f, 2.4f, 0.18f}, white, high->transform());
  b.Mesh("post", MeshKind::Cylinder, {1.0f, 1.2f, 0}, {0.18f, 2.4f, 0.18f}, white, high->transform());
  // The underside is at 1.9 - 0.25 = 1.65, lower than the 1.8 tall runner.
  b.Mesh("bar", MeshKind::Box, {0, 1.9f, 0}, {2.2f, 0.5f, 0.15f}, {1.0f, 0.75f, 0.1f, 1}, high->transform());
  // A train in the middle lane: body, roof, windows, wheels.
  engine::GameObject* train = b.e.scene().CreateObject("Train", b.parent);
  // The parts below are placed from the train's front end, so its body runs from z = 50 to 70 on
  // the track.
  train->transform()->SetLocalPosition({0, 0, 50});
  Color body{0.15f, 0.42f, 0.78f, 1};
  b.Mesh("body", MeshKind::Box, {0, 1.75f, 10}, {2.2f, 2.9f, 20.0f}, body, train->transform());
  b.Mesh("roof", MeshKind::Box, {0, 3.3f, 10}, {2.0f, 0.25f, 19.6f}, {0.85f, 0.85f, 0.88f, 1}, train->transform());
  b.Mesh("stripe", MeshKind::Box, {0, 1.2f, 10}, {2.24f, 0.3f, 20.0f}, {1.0f, 0.82f, 0.1f, 1}, train->transform());
  // Set 0.02 ahead of the body's front face; on the same plane the two would flicker.
  b.Mesh("front", MeshKind::Quad, {0, 2.2f, -0.02f}, {1.6f, 1.0f, 1.0f}, {0.65f, 0.85f, 0.95f, 1}, train->transform());
  for (float wz : {2.0f, 5.0f, 15.0f, 18.0f})
    for (float wx : {-1.05f, 1.05f}) {
      auto* w = b.Mesh("wheel", MeshKind::Cylinder, {wx, 0.35f, wz}, {0.7f, 0.2f, 0.7f}, {0.2f, 0.2f, 0.22f, 1}, train->transform());
      // The turn about z lays the cylinder's y axis across the track, so the size of 0.2 becomes
      // the wheel's width and 0.7 its diameter. With the centre at 0.35 the wheel touches y = 0.
      w->transform()->SetLocalRotation(engine::Euler(0, 0, 90));
    }
  // A ramp up onto a train (left lane, further on).
  b.Mesh("ramp", MeshKind::Ramp, {-kLane, 1.6f, 80}, {2.2f, 3.2f, 8.0f}, {0.6f, 0.5f, 0.42f, 1});
  // Starts at z = 84, where the ramp centred at 80 with a length of 8 ends, and is just as tall at
  // 3.2, so the two meet without a step.
  b.Mesh("trainTop", MeshKind::Box, {-kLane, 1.6f, 94}, {2.2f, 3.2f, 20.0f}, {0.7f, 0.2f, 0.2f, 1});
  // A wall across two lanes.
  b.Mesh("wall", MeshKind::Box, {kLane * 0.5f, 2.5f, 120}, {kLane + 2.2f, 5.0f, 1.0f}, {0.55f, 0.55f, 0.6f, 1});
  // A sign board and a power-up.
  b.Mesh("sign", MeshKind::Quad, {-5.0f, 3.5f, 60}, {3.0f, 1.5f, 1.0f}, {0.95f, 0.9f, 0.4f, 1});
  b.Mesh("powerup", MeshKind::Sphere, {kLane, 1.2f, 60}, {0.9f, 0.9f, 0.9f}, {0.3f, 0.8f, 1.0f, 1}, nullptr, "powerup");
  b.Mesh("pole", MeshKind::Capsule, {-5.0f, 1.4f, 60}, {0.3f, 2.8f, 0.3f}, {0.4f, 0.4f, 0.42f, 1});
  // At 0.22 the plate lies just over the rails, whose tops are at 0.15 + 0.06 = 0.21. Its zero
  // height does no harm, as planes are drawn with a y scale of 1.
  b.Mesh("plate", MeshKind::Plane, {0, 0.22f, 14}, {2.0f, 0.0f, 2.0f}, {0.95f, 0.85f, 0.2f, 1});
}

void Coins(Builder& b) {
  for (int i = 0; i < 8; ++i) {
    auto* c = b.Mesh("Coin", MeshKind::Coin, {kLane, 1.0f, 8.0f + 2.5f * static_cast<float>(i)}, {0.8f, 0.8f, 0.12f},
                     {1.0f, 0.8f, 0.1f, 1}, nullptr, "coin");
    c->spinSpeed = 180.0f;
    // Each coin is turned 25 degrees further than the one before, so the row doesn't spin in step.
    c->transform()->SetLocalRotation(engine::Euler(0, 25.0f * static_cast<float>(i), 0));
  }
  engine::GameObject* sparks = b.e.scene().CreateObject("CoinSparks", b.parent);
  sparks->transform()->SetLocalPosition({kLane, 1.0f, 7.0f});
  auto* ps = sparks->AddComponent<engine::ParticleSystem>();
  ps->loop = true;
  // As the scene frame gives a spark 0.6 s to live, this rate keeps about 24 in the air.
  ps->emissionRate = 40.0f;
  ps->startColor = {1.0f, 0.9f, 0.3f, 1};
  ps->Play();
  ps->Update();  // a moment into the effect, so a single frame shows sparks
}

void Runner(Builder& b, const ShowcaseOptions& o) {
  engine::GameObject* runner = b.e.scene().CreateObject("Runner", b.parent);
  // In the air for a jump, as the game's gravity would carry it.
  float lift = MotionForClip(o.clip) == FigureMotion::Jump ? 1.2f * std::sin(engine::kPi * o.clipTime) : 0.0f;
  // The lift follows half a sine wave over the clip: 0 at clipTime 0, 1.2 at 0.5 and back to 0 at
  // 1.
  runner->transform()->SetLocalPosition({0, lift, 6});
  auto* anim = runner->AddComponent<engine::Animation>();
  struct Clip {
    const char* name;
    float length;
    bool loop;
  };
  for (const Clip& c : {Clip{"run", 0.66f, true}, Clip{"jump", 0.9f, false}, Clip{"roll", 0.8f, false},
                        Clip{"dodgeLeft", 0.4f, false}, Clip{"dodgeRight", 0.4f, false}, Clip{"turnLeft", 0.5f, false},
                        Clip{"turnRight", 0.5f, false}, Clip{"stumble", 0.6f, false}, Clip{"death", 1.0f, false},
                        Clip{"idle", 2.0f, true}, Clip{"fly", 1.0f, true}, Clip{"glide", 0.8f, true}})
    anim->AddClip(c.name, c.length, c.loop);
  // A clip name that can't be played falls back to running.
  if (!anim->Play(o.clip)) anim->Play("run");
  // clipTime is a fraction of the clip, not seconds: 0.5 of the 0.9 s jump sets the time to 0.45
  // s.
  if (engine::AnimationState* s = anim->State(anim->CurrentClip())) s->time = o.clipTime * s->length;
  // The figure must sit below the object with the Animation, because the scene frame looks for its
  // pose in the parents.
  engine::GameObject* body = b.e.scene().CreateObject("Figure", runner->transform());
  auto* r = body->AddComponent<engine::MeshRenderer>();
  r->mesh = MeshKind::Figure;
  r->meshSize = {0.9f, 1.8f, 0.6f};
  // Meshes are centred, so raising this one by half its 1.8 height puts the feet at the runner's
  // origin.
  r->meshOffset = {0, 0.9f, 0};
  r->color = {0.95f, 0.45f, 0.12f, 1};
  engine::Material* m = b.e.materials().Get("runner");
  // These keys are the ones the scene frame looks up for a figure without a FigureStyle; there
  // "hair" also colours the accent.
  m->colors["pants"] = {0.18f, 0.26f, 0.6f, 1};
  m->colors["hair"] = {0.85f, 0.12f, 0.1f, 1};
  r->SetSharedMaterial(m);
  // Invincibility markers: glowing half-transparent posts along the lanes.
  for (int i = 0; i < 6; ++i)
    for (float side : {-1.0f, 1.0f})
      b.Mesh("InvincibleMarker", MeshKind::Capsule, {side * 4.3f, 1.0f, 10.0f + 8.0f * static_cast<float>(i)},
             {0.35f, 2.0f, 0.35f}, {1, 1, 1, 0.75f}, nullptr, "invincible");
}

void Hud(engine::Engine& e) {
  engine::GameObject* go = e.scene().CreateObject("ShowcaseUI");
  go->AddComponent<engine::ui::Root>();
  engine::ui::Templates::Instantiate(e, "Prefabs/screens/SampleHud", go->transform());
}

}  // namespace

// Reads "Showcase", then optionally "/environment-blendTo" and "/clip". "Showcase/mine-snow/jump"
// gives the mine blending to snow with the jump clip, and plain "Showcase" keeps the defaults. On
// failure out is left unchanged.
bool ParseShowcaseName(const std::string& name, ShowcaseOptions& out) {
  if (name.rfind("Showcase", 0) != 0) return false;
  ShowcaseOptions o;
  std::string rest = name.size() > 8 && name[8] == '/' ? name.substr(9) : name.substr(8);
  // Rejects names that merely begin with the word, such as "Showcases". A non-empty rest means
  // that name[8] exists.
  if (!rest.empty() && name[8] != '/') return false;
  size_t slash = rest.find('/');
  std::string env = rest.substr(0, slash);
  if (slash != std::string::npos) o.clip = rest.substr(slash + 1);
  size_t dash = env.find('-');
  if (dash != std::string::npos) {
    o.blendTo = env.substr(dash + 1);
    env = env.substr(0, dash);
  }
  // An empty environment keeps the default, so "Showcase//roll" changes only the clip.
  if (!env.empty()) o.environment = env;
  out = o;
  return true;
}

void BuildShowcase(engine::Engine& e, const ShowcaseOptions& o) {
  e.scene().DestroyAll();
  engine::GameObject* cam = e.scene().CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0.0f, 4.6f, -2.5f});
  cam->transform()->LookAt({0.0f, 1.6f, 14.0f});
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->fieldOfView = 60.0f;

  engine::SkyLook from, to;
  engine::SkyLook::Preset(o.environment, from);
  auto* atmosphere = e.scene().CreateObject("Sky")->AddComponent<engine::Atmosphere>();
  // The sky blends only if the second name is a known preset; otherwise the first look is used
  // alone.
  if (!o.blendTo.empty() && engine::SkyLook::Preset(o.blendTo, to))
    atmosphere->Blend(from, to, o.blend);
  else
    atmosphere->look = from;

  engine::MaterialLibrary& mats = e.materials();
  mats.Get("track")->color = {1, 1, 1, 1};
  mats.Get("track_fadeout")->color = {1, 1, 1, 1};
  mats.Get("coin")->floats["emission"] = 0.25f;
  mats.Get("lamp")->floats["emission"] = 1.0f;
  mats.Get("powerup")->floats["emission"] = 0.6f;
  // Being transparent sends the markers to the blended list, and full emission makes them ignore
  // sun and ambient light.
  engine::Material* inv = mats.Get("invincible");
  inv->floats["emission"] = 1.0f;
  inv->color = {0.45f, 0.9f, 1.0f, 1.0f};
  inv->transparent = true;

  engine::GameObject* world = e.scene().CreateObject("Track");
  Builder b{e, world->transform()};
  for (int i = 0; i < o.pieces; ++i) {
    // The second environment takes over halfway: of 8 pieces, numbers 4 to 7 use it. With an odd
    // count the division rounds down, so 5 pieces switch at number 2.
    bool secondHalf = !o.blendTo.empty() && i >= o.pieces / 2;
    // Pieces beyond ~150 m still wear their fading materials, as the track
    // lays them; nearer ones have switched to opaque.
    Piece(b, secondHalf ? o.blendTo : o.environment, 40.0f * static_cast<float>(i), i == 4, i >= 4, i);
  }
  // Spare pieces built in full but kept far below the track. Numbering them from 1000 keeps their
  // names apart from those of the first thousand track pieces.
  for (int i = 0; i < o.parkedPieces; ++i) {
    Builder parked{e, world->transform()};
    Piece(parked, o.environment, 0.0f, false, true, 1000 + i);
    // Piece returns nothing, so the new piece is found as the last child of the track. This works
    // because its meshes hang under the piece itself, and it must run before another child is
    // added.
    world->transform()->GetChild(world->transform()->childCount() - 1)->SetLocalPosition({0, -2000.0f, 40.0f * static_cast<float>(i)});
  }
  Obstacles(b);
  Coins(b);
  Runner(b, o);
  if (o.ui) Hud(e);
}

}  // namespace front
