// What the player sees of the runner: on every screen shape the game runs
// on, through a played run with its jumps, rolls, lane changes and corners,
// and on the jetpack, the whole figure stays in the picture at a similar
// size, and the camera never stands inside something solid.
#include "../ui/PlayFixture.h"
#include "character/GameCamera.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "app/BotCorridor.h"
#include "engine/Renderer.h"
#include "track/Track.h"

#include <algorithm>
#include <vector>

namespace {

struct Shape {
  const char* name;
  int width, height;
};

struct Framing {
  int frames = 0;
  int outOfFrame = 0;
  int insideSolid = 0;
  std::string firstProblem;
  std::vector<float> shares;  // the figure's height over the screen's, while on the ground
  int hiddenRun = 0, longestHidden = 0;  // frames in a row something solid stood between the lens and the runner
  float Median() {
    if (shares.empty()) return 0.0f;
    std::nth_element(shares.begin(), shares.begin() + static_cast<long>(shares.size() / 2), shares.end());
    return shares[shares.size() / 2];
  }
};

// The runner's figure: 14 units tall standing, arms and legs a little wider than its body.
constexpr float kFigureHeight = 15.0f;
constexpr float kFigureHalfWidth = 3.5f;
constexpr int kLongestHidden = 18;  // frames: 0.3 s

void Look(ui_test::PlayScene& s, Framing& f) {
  engine::Camera* cam = GameCamera::Instance()->Camera();
  const engine::Screen& screen = s.e.screen();
  engine::Transform* t = s.character->transform();
  float lo = 1e9f, hi = -1e9f;
  bool outside = false;
  for (float dx : {-kFigureHalfWidth, kFigureHalfWidth})
    for (float dy : {0.0f, kFigureHeight})
      for (float dz : {-kFigureHalfWidth, kFigureHalfWidth}) {
        engine::Vec3 p = cam->WorldToScreenPoint(t->TransformPoint({dx, dy, dz}));
        outside = outside || p.z <= 0.0f || p.x < 0.0f || p.x > static_cast<float>(screen.width) || p.y < 0.0f ||
                  p.y > static_cast<float>(screen.height);
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
      }
  ++f.frames;
  if (outside) {
    ++f.outOfFrame;
    if (f.firstProblem.empty())
      f.firstProblem = "out of frame at " + std::to_string(s.character->z) + (s.character->isJumping ? " jumping" : "");
  }
  if (s.character->IsGrounded && !s.character->isRolling && s.game->IsInGame && s.Running())
    f.shares.push_back((hi - lo) / static_cast<float>(screen.height));

  // Something solid between the lens and the runner's feet, chest and head hides it.
  engine::Vec3 lens = cam->transform()->position();
  engine::RaycastHit hit;
  int notRunner = ~(1 << engine::LayerMask::NameToLayer("Player"));
  bool hidden = true;
  for (float up : {1.0f, 7.0f, 13.0f}) {
    engine::Vec3 point = t->TransformPoint({0.0f, up, 0.0f});
    float gap = engine::Length(point - lens);
    hidden = hidden && gap > 1.0f &&
             s.e.physics().Raycast(lens, (point - lens) / gap, hit, gap - 3.0f, notRunner, engine::QueryTriggers::Ignore);
  }
  f.hiddenRun = hidden ? f.hiddenRun + 1 : 0;
  if (f.hiddenRun > f.longestHidden) {
    f.longestHidden = f.hiddenRun;
    if (f.longestHidden == kLongestHidden)
      f.firstProblem = "runner hidden behind " + hit.collider->gameObject()->name() + " at " + std::to_string(s.character->z);
  }

  std::vector<engine::Collider*> near;
  engine::Vec3 at = cam->transform()->position();
  // The ground and the walls. Obstacles the runner passes (a beam it rolled
  // under) dissolve near the lens and are not looked at from inside.
  int scenery = (1 << 0) | (1 << engine::LayerMask::NameToLayer("NoReviveHide"));
  ASSERT_GT(cam->dissolveNear, 1.0f);
  if (!s.e.physics().CheckCapsule(at, at, 0.3f, scenery)) return;
  s.e.physics().QueryBounds(engine::Bounds{at, engine::Vec3(0.3f)}, near, engine::QueryTriggers::Ignore, scenery);
  ++f.insideSolid;
  for (engine::Collider* c : near) {
    if (f.firstProblem.empty()) {
      engine::Bounds b = c->bounds();
      f.firstProblem = "camera inside " + c->gameObject()->name() + " at run distance " + std::to_string(s.character->z) +
                       " camera y " + std::to_string(at.y) + " runner y " + std::to_string(t->position().y) + " solid y " +
                       std::to_string(b.Min().y) + ".." + std::to_string(b.Max().y);
    }
  }
}

Framing PlayAt(const Shape& shape, uint64_t seed, float seconds, bool jetpack) {
  ui_test::PlayScene s;
  s.e.screen().width = shape.width;
  s.e.screen().height = shape.height;
  s.Frame();  // the screens lay themselves out for the new shape
  s.profile().SetTutorialCompleted(true);
  s.e.random().Seed(seed);
  s.Play();
  Framing f;
  int frames = static_cast<int>(seconds * 60.0f);
  for (int i = 0; i < frames && s.game->IsInGame && !s.game->isDead; ++i) {
    if (jetpack && i == frames / 3) s.game->StartFlypack();
    s.Frame();
    if (!s.game->isDead) Look(s, f);
  }
  return f;
}

}  // namespace

TEST(CameraFrame, TheWholeRunnerIsInTheFrameAtASimilarSizeOnEveryScreenShape) {
  const Shape shapes[] = {{"9:16", 720, 1280}, {"3:4", 900, 1200}, {"1:1", 1000, 1000}, {"16:9", 1280, 720},
                          {"21:9", 1680, 720}};
  std::vector<float> medians;
  for (const Shape& shape : shapes) {
    for (bool jetpack : {false, true}) {
      SCOPED_TRACE(std::string(shape.name) + (jetpack ? " with the jetpack" : ""));
      Framing f = PlayAt(shape, jetpack ? 5 : 11, 40.0f, jetpack);
      ASSERT_GT(f.frames, 600);
      EXPECT_EQ(f.outOfFrame, 0) << f.firstProblem;
      EXPECT_EQ(f.insideSolid, 0) << f.firstProblem;
      // A beam the runner rolls under hides it for a moment, never longer.
      EXPECT_LT(f.longestHidden, kLongestHidden) << f.firstProblem;
      if (!jetpack) medians.push_back(f.Median());
    }
  }
  // Held to: a standing runner fills 15 to 28 % of the screen's height on
  // every shape, and the largest is at most 1.3 times the smallest.
  auto [lo, hi] = std::minmax_element(medians.begin(), medians.end());
  for (size_t i = 0; i < medians.size(); ++i) {
    EXPECT_GE(medians[i], 0.15f) << shapes[i].name;
    EXPECT_LE(medians[i], 0.28f) << shapes[i].name;
  }
  EXPECT_LE(*hi / *lo, 1.3f);
}

TEST(CameraFrame, ObstaclesAreSolidAtLeastASecondAndAHalfBeforeTheRunnerReachesThem) {
  ui_test::PlayScene s;
  s.profile().SetTutorialCompleted(true);
  s.e.random().Seed(21);
  s.Play();
  bot::CorridorBuilder builder;
  bot::Corridor corridor;
  int checked = 0;
  std::string firstFaded;
  for (int i = 0; i < 60 * 90 && s.Running(); ++i) {
    s.Frame();
    if (i % 5 || !builder.Build(*s.character, *Track::Instance(), 700.0f, corridor) || corridor.legs.empty()) continue;
    float soon = s.game->currentSpeed * 1.5f;
    for (const bot::Box& b : corridor.legs[0].boxes) {
      if (!b.collider || b.s0 - corridor.startS < 0.0f || b.s0 - corridor.startS > soon) continue;
      // The obstacle's own look: on its object or below it, else its group's.
      engine::GameObject* thing = b.collider->gameObject();
      std::vector<engine::Renderer*> looks = thing->GetComponentsInChildren<engine::Renderer>(false);
      if (looks.empty() && thing->transform()->parent()) {
        thing = thing->transform()->parent()->gameObject();
        looks = thing->GetComponentsInChildren<engine::Renderer>(false);
      }
      for (engine::Renderer* r : looks) {
        ++checked;
        if (r->sharedMaterial() && r->sharedMaterial()->IsFading() && firstFaded.empty())
          firstFaded = thing->name() + " still fading " + std::to_string(b.s0 - corridor.startS) + " ahead";
      }
    }
  }
  EXPECT_GT(checked, 100);
  EXPECT_TRUE(firstFaded.empty()) << firstFaded;
}
