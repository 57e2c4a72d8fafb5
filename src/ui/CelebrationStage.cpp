/*
 * Builds the celebration's box, rewards, glow and runner once, then shows and hides them by
 * switching objects on and off. Create runs Build straight away, and the other methods rely on the
 * pointers it sets. Begin hangs the root before the main camera and scales it to interface units;
 * End hides the models and takes the root back. In between, Update advances the clip time and Pose
 * works out the box's placing from that time alone.
 */
#include "ui/CelebrationStage.h"

#include "character/CharacterLook.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using engine::Color;
using engine::MeshKind;
using engine::Vec3;

// Beyond the camera's dissolve range (it fades what it is about to pass
// through) and well short of the runner on the menu stage.
constexpr float kDistance = 14.0f;
// How far behind the models the backdrop hangs, in units.
constexpr float kBackdropDepth = 700.0f;

// The alpha sets how much of the scene still shows: about a tenth through kFade, a little more
// through kNormal.
const Color kFade{0.07f, 0.05f, 0.15f, 0.9f};
const Color kNormal{0.17f, 0.25f, 0.48f, 0.82f};

// The box: a body with gold bands and a lock, and a lid hinged at its back.
constexpr Vec3 kBody{160.0f, 96.0f, 112.0f};
// Six units wider and deeper than the body. The lid overhangs 3 on each side and, since its hinge
// is flush with the back, the full 6 at the front.
constexpr Vec3 kLid{166.0f, 44.0f, 118.0f};
constexpr float kBandX = 50.0f;
// Tipped towards the camera, so the lid is seen opening and not as a wall.
constexpr float kTilt = -24.0f;
// Where the box holder is below the anchor, and the glow behind the reward.
constexpr Vec3 kBoxAt{0.0f, -66.0f, 0.0f};
// Measured from the holder. Positive z points away from the camera, so the glow lies behind the
// box.
constexpr Vec3 kGlowAt{0.0f, 135.0f, 120.0f};
// Also the boundary inside rays_: entries below this index are rays, those from it on are discs.
constexpr int kRays = 12;

// Seconds for one bob up and down; the sideways turn takes twice as long.
constexpr float kIdlePeriod = 1.2f;
constexpr float kShake = 0.55f;   // the box strains before it bursts
constexpr float kBurst = 0.3f;    // the lid flies open
constexpr float kLidOpen = 128.0f;

// Half a cosine wave: 0 gives 0, 0.5 gives 0.5 and 1 gives 1, with no speed at either end. Input
// outside 0 to 1 is clamped.
float Ease(float p) { return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * std::clamp(p, 0.0f, 1.0f)); }

}  // namespace

CelebrationStage* CelebrationStage::Create(engine::Engine& engine) {
  engine::GameObject* go = engine.scene().CreateObject("CelebrationStage");
  auto* stage = go->AddComponent<CelebrationStage>();
  stage->Build();
  return stage;
}

// The material is looked up by part name, so parts that share a name, such as the two bands, must
// pass the same emission and blending.
engine::Renderer* CelebrationStage::Part(const char* name, engine::Transform* parent, MeshKind mesh, Vec3 size, Vec3 at,
                                         const Color& color, float emission, bool blended) {
  engine::GameObject* go = engine().scene().CreateObject(name, parent);
  go->transform()->SetLocalPosition(at);
  auto* r = go->AddComponent<engine::MeshRenderer>();
  r->mesh = mesh;
  r->meshSize = size;
  r->color = color;
  r->castShadows = false;
  engine::Material* m = engine().materials().Get(std::string("Celebration_") + name);
  // White, so that the tint comes from the renderer's own colour, which SetGlow and SetBackdrop
  // change later.
  m->color = {1.0f, 1.0f, 1.0f, 1.0f};
  m->floats["emission"] = emission;
  m->transparent = blended;
  r->SetSharedMaterial(m);
  return r;
}

void CelebrationStage::Build() {
  engine::Scene& scene = engine().scene();
  root_ = scene.CreateObject("CelebrationStageRoot", transform())->transform();
  holder_ = scene.CreateObject("slots", root_)->transform();
  // Hung on the root and not on the holder, so the popup's anchor does not shift it.
  backdrop_ = Part("Backdrop", root_, MeshKind::Quad, {40000.0f, 40000.0f, 1.0f}, {0.0f, 0.0f, kBackdropDepth}, kFade,
                   1.0f, true);

  glowT_ = scene.CreateObject("GlowEffect", holder_)->transform();
  glowT_->SetLocalPosition(kGlowAt);
  for (int i = 0; i < kRays; ++i) {
    engine::Transform* arm = scene.CreateObject("GlowArm", glowT_)->transform();
    // Twelve arms stand 30 degrees apart; arm 3, for instance, is turned by 90.
    arm->SetLocalEulerAngles({0.0f, 0.0f, 360.0f * static_cast<float>(i) / kRays});
    // The ray is 230 long and centred 125 out, so it runs from 10 to 240 units from the middle.
    // Wide and narrow rays alternate.
    rays_.push_back(Part("GlowRay", arm, MeshKind::Quad, {i % 2 ? 18.0f : 30.0f, 230.0f, 1.0f}, {0.0f, 125.0f, 0.0f},
                         glow_, 1.0f, true));
  }
  // The discs must be added after the rays, because SetGlow tells them apart by index.
  for (float size : {170.0f, 270.0f})
    rays_.push_back(Part("GlowDisc", glowT_, MeshKind::Sphere, {size, size, 2.0f}, {0.0f, 0.0f, -10.0f}, glow_, 1.0f, true));

  box_ = scene.CreateObject("Box", holder_)->transform();
  box_->SetLocalPosition(kBoxAt);
  const Color wood{0.55f, 0.33f, 0.16f, 1.0f}, gold{1.0f, 0.78f, 0.22f, 1.0f};
  Part("BoxBody", box_, MeshKind::Box, kBody, {0.0f, 0.0f, 0.0f}, wood, 0.2f);
  // Slightly taller and deeper than the body, so the faces of band and wood do not coincide.
  for (float x : {-kBandX, kBandX})
    Part("BoxBand", box_, MeshKind::Box, {18.0f, kBody.y + 2.0f, kBody.z + 4.0f}, {x, 0.0f, 0.0f}, gold, 0.35f);
  // The body's front face is at z -56. The lock spans -65 to -55, standing out from it with one
  // unit sunk in.
  Part("BoxLock", box_, MeshKind::Box, {28.0f, 32.0f, 10.0f}, {0.0f, 30.0f, -kBody.z / 2.0f - 4.0f}, gold, 0.45f);
  lid_ = scene.CreateObject("Lid", box_)->transform();
  // The pivot is the body's top back edge. The lid's parts are shifted up and forward by half
  // their size, so turning this one transform about x swings them like a hinge.
  lid_->SetLocalPosition({0.0f, kBody.y / 2.0f, kBody.z / 2.0f});
  Part("LidTop", lid_, MeshKind::Box, kLid, {0.0f, kLid.y / 2.0f, -kLid.z / 2.0f}, wood, 0.25f);
  for (float x : {-kBandX, kBandX})
    Part("LidBand", lid_, MeshKind::Box, {18.0f, kLid.y + 4.0f, kLid.z + 4.0f}, {x, kLid.y / 2.0f, -kLid.z / 2.0f}, gold,
         0.35f);
  // Light from inside the opened box.
  Part("BoxShine", box_, MeshKind::Box, {kBody.x - 16.0f, 4.0f, kBody.z - 16.0f}, {0.0f, kBody.y / 2.0f + 1.0f, 0.0f},
       {1.0f, 0.93f, 0.6f, 1.0f}, 1.0f);

  rewardT_ = scene.CreateObject("RewardModel", holder_)->transform();
  BuildRewards();

  figure_ = scene.CreateObject("CelebrationCharacterUnlock", holder_)->transform();
  auto* body = figure_->gameObject()->AddComponent<engine::MeshRenderer>();
  body->mesh = MeshKind::Figure;
  body->meshSize = {1.0f, 330.0f, 1.0f};
  body->castShadows = false;
  // ShowCharacterInCelebration looks this component up to dress the figure.
  figure_->gameObject()->AddComponent<FigureStyle>();
  // Must come last: End hides the models through the pointers set above.
  End();
}

void CelebrationStage::BuildRewards() {
  engine::Scene& scene = engine().scene();
  // The object's name is the key that ShowReward compares, so renaming a model here means changing
  // its callers too.
  auto model = [&](const char* name) {
    engine::Transform* t = scene.CreateObject(name, rewardT_)->transform();
    t->gameObject()->SetActive(false);
    return t;
  };
  const Color gold{1.0f, 0.82f, 0.2f, 1.0f};
  // Coins: a ring of four about the middle one, each standing to the camera.
  engine::Transform* coins = model("coins");
  Part("Coin", coins, MeshKind::Coin, {64.0f, 64.0f, 12.0f}, {0.0f, 0.0f, -8.0f}, gold, 0.45f);
  for (int i = 0; i < 4; ++i) {
    // Angles of 45, 135, 225 and 315 degrees; the first coin lands at about (31, 31). The ring
    // overlaps the middle coin, so it is set further back, at z 6 against -8.
    float a = static_cast<float>(i) * std::numbers::pi_v<float> / 2.0f + std::numbers::pi_v<float> / 4.0f;
    Part("Coin", coins, MeshKind::Coin, {52.0f, 52.0f, 10.0f}, {44.0f * std::cos(a), 44.0f * std::sin(a), 6.0f}, gold,
         0.45f);
  }
  // A gem: a cube stood on its corner reads as a cut stone.
  engine::Transform* gem = model("gem");
  engine::Renderer* stone = Part("Gem", gem, MeshKind::Box, {62.0f, 62.0f, 62.0f}, {}, {0.3f, 0.95f, 0.75f, 1.0f}, 0.4f);
  // 35.26 degrees is the angle between a cube's long diagonal and its faces.
  stone->transform()->SetLocalEulerAngles({45.0f, 0.0f, 35.26f});
  // A score booster: a stoppered flask.
  engine::Transform* booster = model("booster");
  Part("BoosterFlask", booster, MeshKind::Sphere, {80.0f, 80.0f, 80.0f}, {0.0f, -16.0f, 0.0f}, {0.62f, 0.3f, 0.95f, 1.0f},
       0.35f);
  Part("BoosterNeck", booster, MeshKind::Cylinder, {30.0f, 50.0f, 30.0f}, {0.0f, 36.0f, 0.0f}, {0.75f, 0.55f, 1.0f, 1.0f},
       0.3f);
  Part("BoosterCork", booster, MeshKind::Cylinder, {34.0f, 14.0f, 34.0f}, {0.0f, 64.0f, 0.0f}, {0.6f, 0.4f, 0.2f, 1.0f},
       0.2f);
  // A head start: a rocket with fins.
  engine::Transform* rocket = model("headstart");
  Part("RocketBody", rocket, MeshKind::Capsule, {40.0f, 120.0f, 40.0f}, {}, {0.92f, 0.25f, 0.2f, 1.0f}, 0.3f);
  Part("RocketWindow", rocket, MeshKind::Sphere, {20.0f, 20.0f, 8.0f}, {0.0f, 20.0f, -19.0f}, {0.6f, 0.9f, 1.0f, 1.0f},
       0.6f);
  for (float x : {-28.0f, 28.0f})
    Part("RocketFin", rocket, MeshKind::Box, {22.0f, 36.0f, 8.0f}, {x, -40.0f, 0.0f}, {1.0f, 0.8f, 0.25f, 1.0f}, 0.35f);
  Part("RocketFlame", rocket, MeshKind::Sphere, {24.0f, 40.0f, 24.0f}, {0.0f, -72.0f, 0.0f}, {1.0f, 0.7f, 0.2f, 1.0f},
       1.0f);
  // A helmet: a dome with a brim.
  engine::Transform* helm = model("helm");
  Part("HelmDome", helm, MeshKind::Sphere, {96.0f, 80.0f, 96.0f}, {}, {1.0f, 0.62f, 0.12f, 1.0f}, 0.3f);
  Part("HelmBrim", helm, MeshKind::Cylinder, {116.0f, 8.0f, 116.0f}, {0.0f, -14.0f, 0.0f}, {0.9f, 0.5f, 0.1f, 1.0f}, 0.3f);
}

// Places the root and the backdrop only. Which models show is left to the other calls, and without
// a camera nothing changes.
void CelebrationStage::Begin(Backdrop look, float unitsHigh, engine::Vec2 anchor) {
  engine::Camera* cam = engine::Camera::main(engine());
  if (!cam) return;
  root_->SetParent(cam->transform(), false);
  root_->SetLocalRotation(engine::kIdentity);
  root_->SetLocalPosition({0.0f, 0.0f, kDistance});
  holder_->SetLocalPosition({anchor.x, anchor.y, 0.0f});
  // Keeps the division below away from zero.
  unitsHigh_ = std::max(1.0f, unitsHigh);
  // The height the camera sees at the stage's distance. A 60 degree field gives 2 * 14 * 0.577,
  // about 16.2; spread over 1280 interface units, that is a scale of about 0.0126.
  const float viewHigh = 2.0f * kDistance * std::tan(0.5f * cam->fieldOfView * engine::kDeg2Rad);
  root_->SetLocalScale(engine::Vec3(viewHigh / unitsHigh_));
  SetBackdrop(look);
  root_->gameObject()->SetActive(true);
}

void CelebrationStage::SetUnitsHigh(float unitsHigh) {
  if (!active() || unitsHigh <= 0.0f || unitsHigh == unitsHigh_) return;
  // Scale times units is the view height measured in Begin, so it is kept while the units change.
  // Going from 1280 to 1600 multiplies the scale by 0.8.
  float k = root_->localScale().x * unitsHigh_ / unitsHigh;
  unitsHigh_ = unitsHigh;
  root_->SetLocalScale(engine::Vec3(k));
}

// Can be called again when already ended; Build uses it to reach the hidden starting state.
void CelebrationStage::End() {
  ShowBox(false);
  ShowReward("");
  ShowGlow(false);
  DeactivateCelebrationPopupModels();
  // Back under the stage's own object, so the camera no longer carries the models.
  root_->SetParent(transform(), false);
  root_->gameObject()->SetActive(false);
}

// The null tests let these be asked before Build has run, which Update relies on.
bool CelebrationStage::active() const { return root_ && root_->gameObject()->activeSelf(); }
bool CelebrationStage::boxShown() const { return box_ && box_->gameObject()->activeSelf(); }
bool CelebrationStage::characterShown() const { return figure_ && figure_->gameObject()->activeSelf(); }

void CelebrationStage::SetBackdrop(Backdrop look) {
  switch (look) {
    case Backdrop::Fade: backdrop_->color = kFade; break;
    case Backdrop::Normal: backdrop_->color = kNormal; break;
  }
}

void CelebrationStage::ShowBox(bool on) {
  box_->gameObject()->SetActive(on);
  // Showing the box restarts it at rest, whatever clip it played last.
  if (on) PlayBox(BoxClip::Idle);
}

void CelebrationStage::PlayBox(BoxClip clip) {
  clip_ = clip;
  clipTime_ = 0.0f;
  // Posed at once, so the box does not keep the previous clip's shape until the next Update.
  Pose(0.0f);
}

// Switches on the one model whose name matches. An empty or unknown name leaves reward_ empty and
// the holder off. The holder is returned either way, with the position, scale and turn it last
// had.
engine::Transform* CelebrationStage::ShowReward(const std::string& prefab) {
  reward_.clear();
  for (engine::Transform* t : rewardT_->children()) {
    const bool on = t->gameObject()->name() == prefab;
    t->gameObject()->SetActive(on);
    if (on) reward_ = prefab;
  }
  rewardT_->gameObject()->SetActive(!reward_.empty());
  return rewardT_;
}

void CelebrationStage::ShowCharacterInCelebration(Characters::CharacterType character, int outfit, engine::Vec3 at) {
  figure_->SetLocalPosition(at);
  // Each runner starts from the same side; Update turns it on from here.
  figure_->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
  figure_->gameObject()->SetActive(true);
  if (auto* style = figure_->gameObject()->GetComponent<FigureStyle>()) style->Preview(character, outfit);
}

void CelebrationStage::ActivateCelebrationHelmWithStripes(Vec3 at) {
  engine::Transform* helm = ShowReward("helm");
  // This is the shared reward holder, so whatever an earlier reward's flight left in its position,
  // scale and turn is overwritten.
  helm->SetLocalPosition(at);
  helm->SetLocalScale(engine::kOne);
  helm->SetLocalEulerAngles({-15.0f, 0.0f, 0.0f});
  // Moves the glow behind the helmet; DeactivateCelebrationPopupModels puts it back.
  glowT_->SetLocalPosition(at + Vec3{0.0f, 0.0f, kGlowAt.z});
  ShowGlow(true);
  SetGlow({1.0f, 0.85f, 0.45f, 1.0f});
}

// Leaves the helmet alone, as that is a reward model. End therefore calls ShowReward with an empty
// name as well.
void CelebrationStage::DeactivateCelebrationPopupModels() {
  figure_->gameObject()->SetActive(false);
  glowT_->SetLocalPosition(kGlowAt);
}

void CelebrationStage::SetGlow(const Color& color) {
  glow_ = color;
  // Black is no glow: brightness becomes opacity, so the backdrop shows
  // through where the glow has not come up yet.
  const float bright = std::max({color.r, color.g, color.b});
  for (size_t i = 0; i < rays_.size(); ++i) {
    Color c = color;
    // The given alpha is not used. A glow whose brightest channel is 0.5 gets 0.21 on the rays and
    // 0.11 on the discs.
    c.a = bright * (i < static_cast<size_t>(kRays) ? 0.42f : 0.22f);
    rays_[i]->color = c;
  }
}

void CelebrationStage::SetGlowTurn(float degrees) { glowT_->SetLocalEulerAngles({0.0f, 0.0f, degrees}); }

void CelebrationStage::ShowGlow(bool on) {
  glowT_->gameObject()->SetActive(on);
  // The next glow then starts unturned.
  if (!on) SetGlowTurn(0.0f);
}

void CelebrationStage::Update() {
  if (!active()) return;
  const float dt = engine().time().unscaledDeltaTime();
  clipTime_ += dt;
  Pose(clipTime_);
  if (characterShown()) {
    Vec3 e = figure_->localEulerAngles();
    // 40 degrees a second, a full turn in nine seconds; the remainder keeps the angle from growing
    // without end.
    figure_->SetLocalEulerAngles({0.0f, std::fmod(e.y + 40.0f * dt, 360.0f), 0.0f});
  }
}

void CelebrationStage::Pose(float t) {
  // Each call starts from the resting pose, so a clip sets just what it changes and nothing
  // carries over from the one before.
  Vec3 at = kBoxAt, scale{1.0f}, turn{kTilt, 0.0f, 0.0f};
  switch (clip_) {
    case BoxClip::Idle: {
      // One cycle every 1.2 seconds. At 0.3 seconds the box is at its full 6 units up; the turn,
      // at half the rate, has reached about 5.7 of its 8 degrees.
      const float w = 2.0f * std::numbers::pi_v<float> * t / kIdlePeriod;
      at.y += 6.0f * std::sin(w);
      turn.y = 8.0f * std::sin(0.5f * w);
      lidAngle_ = 0.0f;
      break;
    }
    case BoxClip::Press:
      scale = {1.06f, 0.9f, 1.06f};
      // Squashing to 0.9 about the centre would raise the base by 4.8 units; lowering the box by
      // as much keeps it about where it was.
      at.y -= 0.05f * kBody.y;
      lidAngle_ = 0.0f;
      break;
    case BoxClip::Open: {
      if (t < kShake) {
        // Straining harder and harder against the lock.
        const float p = t / kShake;
        // The swing grows with p, at about seven shakes a second: halfway through it reaches 3.5
        // degrees, at the end 7.
        turn.z = 7.0f * p * std::sin(45.0f * t);
        const float squash = 0.06f * p;
        scale = {1.0f + squash, 1.0f - squash, 1.0f + squash};
        lidAngle_ = 0.0f;
      } else {
        // Held at 1 once 0.85 seconds have passed. The sine terms have then died away, so the box
        // stays open and still until another clip is played.
        const float p = std::min(1.0f, (t - kShake) / kBurst);
        // Flung a little past its stop, then resting on it.
        lidAngle_ = kLidOpen * (Ease(p) + 0.12f * std::sin(std::numbers::pi_v<float> * p));
        at.y += 14.0f * std::sin(std::numbers::pi_v<float> * p);
        const float bounce = 0.08f * std::sin(std::numbers::pi_v<float> * p);
        scale = {1.0f - bounce, 1.0f + bounce, 1.0f - bounce};
      }
      break;
    }
  }
  box_->SetLocalPosition(at);
  box_->SetLocalScale(scale);
  box_->SetLocalEulerAngles(turn);
  lid_->SetLocalEulerAngles({lidAngle_, 0.0f, 0.0f});
}
