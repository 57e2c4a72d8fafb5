#include "front/FigurePose.h"

#include "engine/Animation.h"
#include "engine/Engine.h"

#include <gtest/gtest.h>

using namespace front;
using engine::Vec3;

namespace {

// The lowest and highest point of the posed figure's parts (unit cubes and
// spheres scaled by each part's matrix), in figure units.
std::pair<float, float> HeightRange(const FigurePose& pose) {
  float lo = 1e9f, hi = -1e9f;
  for (const FigurePart& p : BuildFigure(pose))
    for (int i = 0; i < 8; ++i) {
      engine::Vec4 c((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f, 1.0f);
      float y = (p.local * c).y;
      lo = std::min(lo, y);
      hi = std::max(hi, y);
    }
  return {lo, hi};
}

Vec3 PartCentre(const FigurePose& pose, size_t index) { return Vec3(BuildFigure(pose)[index].local[3]); }

}  // namespace

TEST(FigurePose, ClipNamesPickTheirMotion) {
  struct Case {
    const char* clip;
    FigureMotion motion;
  } cases[] = {
      {"run", FigureMotion::Run},           {"Run_fast", FigureMotion::Run},       {"jump", FigureMotion::Jump},
      {"superJump", FigureMotion::Jump},    {"roll", FigureMotion::Roll},          {"dodgeLeft", FigureMotion::DodgeLeft},
      {"right", FigureMotion::DodgeRight},  {"turnLeft", FigureMotion::TurnLeft},  {"TurnRight", FigureMotion::TurnRight},
      {"stumble", FigureMotion::Stumble},   {"death", FigureMotion::Death},        {"die_train", FigureMotion::Death},
      {"jetpackFly", FigureMotion::Fly},    {"landing", FigureMotion::Land},       {"menuIdle", FigureMotion::Idle},
      {"celebrate", FigureMotion::Cheer},   {"glide", FigureMotion::Glide},
      {"somethingElse", FigureMotion::Idle},
  };
  for (const Case& c : cases) EXPECT_EQ(MotionForClip(c.clip), c.motion) << c.clip;
}

TEST(FigurePose, PosesShowWhatTheRunnerDoes) {
  // Standing, the feet touch the ground at -0.5 and the head tops out near +0.5.
  auto [lo, hi] = HeightRange(PoseFor(FigureMotion::Idle, 0.0f));
  EXPECT_NEAR(lo, -0.5f, 0.03f);
  EXPECT_NEAR(hi, 0.55f, 0.06f);
  // Running swings the legs opposite ways, half a cycle later the other way.
  FigurePose a = PoseFor(FigureMotion::Run, 0.25f), b = PoseFor(FigureMotion::Run, 0.75f);
  EXPECT_GT(a.hipPitch[0] * a.hipPitch[1], -1e9f);
  EXPECT_LT(a.hipPitch[0] * a.hipPitch[1], 0.0f);
  EXPECT_NEAR(a.hipPitch[0], -b.hipPitch[0], 1e-3);
  // The left thigh (part 5) swings forward when its hip pitch is positive.
  EXPECT_GT(PartCentre(a, 5).z, 0.02f);
  // Mid-jump the arms are up and the knees tucked; a roll is low and turns over.
  FigurePose jump = PoseFor(FigureMotion::Jump, 0.5f);
  EXPECT_GT(jump.shoulderPitch[0], 90.0f);
  EXPECT_GT(jump.knee[0], 60.0f);
  EXPECT_LT(HeightRange(PoseFor(FigureMotion::Roll, 0.5f)).second, 0.2f);
  EXPECT_NEAR(PoseFor(FigureMotion::Roll, 1.0f).rootPitch, 360.0f, 1e-3);
  // Dead, the figure lies on the ground: nothing reaches mid height.
  EXPECT_LT(HeightRange(PoseFor(FigureMotion::Death, 1.0f)).second, -0.05f);
  // Lane changes and turns lean and twist to their own side.
  EXPECT_GT(PoseFor(FigureMotion::DodgeLeft, 0.5f).rootRoll, 10.0f);
  EXPECT_LT(PoseFor(FigureMotion::DodgeRight, 0.5f).rootRoll, -10.0f);
  EXPECT_LT(PoseFor(FigureMotion::TurnLeft, 0.5f).rootYaw, -10.0f);
  EXPECT_GT(PoseFor(FigureMotion::TurnRight, 0.5f).rootYaw, 10.0f);
  EXPECT_GT(PoseFor(FigureMotion::Stumble, 0.5f).rootPitch, 10.0f);
  // An unlock's cheer hops off the ground with both arms high, and ends standing
  // so the idle that follows takes over without a jolt.
  FigurePose cheer = PoseFor(FigureMotion::Cheer, 0.25f);
  EXPECT_GT(HeightRange(cheer).first, -0.45f);
  EXPECT_GT(cheer.shoulderPitch[0], 150.0f);
  EXPECT_GT(cheer.shoulderPitch[1], 150.0f);
  EXPECT_NEAR(HeightRange(PoseFor(FigureMotion::Cheer, 1.0f)).first, lo, 0.01f);
  EXPECT_NEAR(PoseFor(FigureMotion::Cheer, 1.0f).shoulderPitch[0], 0.0f, 1e-3);
  // Gliding, both forearms (parts 4 and 9) reach well out to the sides like wings.
  FigurePose glide = PoseFor(FigureMotion::Glide, 0.3f);
  EXPECT_LT(PartCentre(glide, 4).x, -0.35f);
  EXPECT_GT(PartCentre(glide, 9).x, 0.35f);
}

TEST(FigurePose, CrossFadesBlendByWeight) {
  engine::Engine e({RUNNER_RESOURCE_DIR, "", 1});
  auto* anim = e.scene().CreateObject("runner")->AddComponent<engine::Animation>();
  anim->AddClip("run", 0.6f, true);
  anim->AddClip("roll", 0.8f, false);
  EXPECT_FLOAT_EQ(PoseFromAnimation(anim).rootPitch, 0.0f);  // nothing plays: idle
  anim->Play("roll");
  anim->State("roll")->time = 0.4f;
  EXPECT_NEAR(PoseFromAnimation(anim).rootPitch, PoseFor(FigureMotion::Roll, 0.5f).rootPitch, 1e-3);
  anim->Play("run");
  anim->CrossFade("roll", 0.2f);
  anim->Advance(0.1f);  // halfway through the fade
  FigurePose mix = PoseFromAnimation(anim);
  FigurePose run = PoseFor(FigureMotion::Run, anim->State("run")->time / 0.6f);
  FigurePose roll = PoseFor(FigureMotion::Roll, anim->State("roll")->time / 0.8f);
  EXPECT_NEAR(mix.rootOffset.y, (run.rootOffset.y + roll.rootOffset.y) * 0.5f, 1e-3);
  EXPECT_EQ(PoseFromAnimation(nullptr).rootPitch, PoseFor(FigureMotion::Idle, 0).rootPitch);
}

TEST(FigurePose, AHelmetTakesThePlaceOfTheHatAndEachModelDrawsItsOwnParts) {
  FigureLook look;
  look.hat = FigureHat::Cowboy;
  auto paints = [](const std::vector<FigurePart>& parts, bool helmet) {
    int n = 0;
    for (const FigurePart& p : parts) {
      bool h = p.paint == FigurePaint::HelmShell || p.paint == FigurePaint::HelmTrim || p.paint == FigurePaint::HelmGlow ||
               p.paint == FigurePaint::HelmMark;
      n += helmet ? h : p.paint == FigurePaint::Accent;
    }
    return n;
  };
  const FigurePose pose = PoseFor(FigureMotion::Idle, 0.0f);
  EXPECT_GT(paints(BuildFigure(pose, look), false), 0);
  std::vector<std::vector<engine::Mat4>> outlines;
  for (int shape = 1; shape <= static_cast<int>(FigureHelm::Crystal); ++shape) {
    SCOPED_TRACE("shape " + std::to_string(shape));
    look.helmet.shape = static_cast<FigureHelm>(shape);
    std::vector<FigurePart> parts = BuildFigure(pose, look);
    EXPECT_EQ(paints(parts, false), 0) << "no hat under the helmet";
    EXPECT_GE(paints(parts, true), 2);
    std::vector<engine::Mat4> outline;
    for (const FigurePart& p : parts)
      if (p.paint != FigurePaint::Accent && p.paint >= FigurePaint::HelmShell) outline.push_back(p.local);
    for (const auto& other : outlines) EXPECT_FALSE(other == outline);
    outlines.push_back(outline);
  }
}
