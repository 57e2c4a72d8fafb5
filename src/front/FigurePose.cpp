/*
 * Turns an animation's current state into a posed runner built from boxes, spheres and cylinders.
 * PoseFromAnimation maps each active clip name to a motion, asks PoseFor for that motion's joint
 * angles at the clip's progress, and hands the weighted poses to BlendPoses. BuildFigure chains
 * the resulting angles into joint matrices from the pelvis outward and emits a list of parts, each
 * a mesh, a matrix and a paint; headwear hangs on the neck, extras on the spine. Nothing is kept
 * between calls, so a result depends only on the arguments. Pose angles are in degrees, the figure
 * faces +z, and its unscaled feet rest at y = -0.5.
 */
#include "front/FigurePose.h"

#include "engine/Animation.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cctype>

namespace front {
namespace {

using engine::Mat4;
using engine::Vec3;

// One full cycle in radians: phases below run from 0 to 1 and are multiplied by this before a sine
// or cosine.
constexpr float kTau = 2.0f * engine::kPi;

// Case-sensitive and matches anywhere in the string, so the caller lower-cases first.
bool Has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

// These compose right to left: in T * Rx * S the mesh is sized first, then turned about its own
// centre, then moved into place. Putting S further left would also stretch the offsets and skew
// the rotation.
Mat4 T(float x, float y, float z) { return glm::translate(Mat4(1.0f), Vec3(x, y, z)); }
Mat4 S(float x, float y, float z) { return glm::scale(Mat4(1.0f), Vec3(x, y, z)); }
Mat4 Rx(float deg) { return glm::rotate(Mat4(1.0f), deg * engine::kDeg2Rad, Vec3(1, 0, 0)); }
Mat4 Ry(float deg) { return glm::rotate(Mat4(1.0f), deg * engine::kDeg2Rad, Vec3(0, 1, 0)); }
Mat4 Rz(float deg) { return glm::rotate(Mat4(1.0f), deg * engine::kDeg2Rad, Vec3(0, 0, 1)); }

// Smooth start and stop for t in 0..1: 0.25 gives 0.0625 * 2.5 = 0.156, and 0.5 gives 0.5. It does
// not clamp, so callers pass an already limited value.
float Ease(float t) { return t * t * (3.0f - 2.0f * t); }

// One stride for p in 0..1, with the legs half a cycle apart and each arm swinging against the leg
// on its own side. At p = 0.25 the sine is 1 and the cosine 0: hips at 45 and -45, both knees at
// their least bend of 15, and the body at its lowest.
FigurePose RunPose(float p) {
  FigurePose f;
  float s = std::sin(kTau * p), c = std::cos(kTau * p);
  f.rootPitch = 12.0f;
  // The absolute value makes the body rise twice per stride, once each time the legs pass each
  // other under it.
  f.rootOffset.y = 0.025f * std::fabs(c);
  f.hipPitch[0] = 45.0f * s;
  f.hipPitch[1] = -45.0f * s;
  // The knee folds while the leg travels forward under the body.
  f.knee[0] = 15.0f + 70.0f * std::max(0.0f, c);
  // The cosine is the rate at which leg 0 swings forward, and leg 1 moves the opposite way, hence
  // the minus. The clamp at zero leaves a leg at 15 degrees while it travels back.
  f.knee[1] = 15.0f + 70.0f * std::max(0.0f, -c);
  f.shoulderPitch[0] = -40.0f * s;
  f.shoulderPitch[1] = 40.0f * s;
  f.shoulderRoll[0] = f.shoulderRoll[1] = 8.0f;
  f.elbow[0] = f.elbow[1] = 85.0f;
  // Tips the head back against the 12 degree forward lean, leaving the face only 4 degrees down.
  f.headPitch = -8.0f;
  return f;
}

// A helmet over the head (its top at about 0.2 above the neck, the face at
// +z): each model's outline, in the shell, trim and light the look gives.
void AddHelmet(std::vector<FigurePart>& parts, const Mat4& neck, const FigureHelmet& helmet) {
  using P = FigurePaint;
  // Positions are relative to the neck, so a helmet follows the head's pitch and its scale without
  // further work.
  auto add = [&](UnitMesh m, const Mat4& at, P paint) { parts.push_back({m, neck * at, paint}); };
  auto dome = [&](float sy) { add(UnitMesh::Sphere, T(0, 0.19f, 0) * S(0.24f, sy, 0.24f), P::HelmShell); };
  // A hair wider than the dome's 0.24, so the trim stands out of the shell instead of being buried
  // in it.
  auto band = [&](float y) { add(UnitMesh::Cylinder, T(0, y, 0) * S(0.25f, 0.03f, 0.25f), P::HelmTrim); };
  // The crown of the common dome: centre 0.19 plus half of its 0.15 height is 0.265. A taller
  // shape raises this value, and a shape that already has something standing on its crown sets it
  // to 0, which skips the mark.
  float top = 0.265f;  // where a mark sits
  switch (helmet.shape) {
    case FigureHelm::None: return;
    case FigureHelm::HardHat:
      dome(0.15f);
      add(UnitMesh::Box, T(0, 0.17f, 0.01f) * S(0.27f, 0.02f, 0.28f), P::HelmShell);
      add(UnitMesh::Box, T(0, 0.255f, 0) * S(0.04f, 0.03f, 0.2f), P::HelmTrim);
      break;
    case FigureHelm::Miner:
      dome(0.15f);
      band(0.175f);
      add(UnitMesh::Cylinder, T(0, 0.21f, 0.12f) * Rx(90.0f) * S(0.075f, 0.04f, 0.075f), P::HelmTrim);
      // Rx(90) turns the flat cylinder to face forward. The lamp body ends at z = 0.12 + 0.02 =
      // 0.14 and this lens at 0.142 + 0.005 = 0.147, so the glowing disc stays visible in front of
      // the trim.
      add(UnitMesh::Cylinder, T(0, 0.21f, 0.142f) * Rx(90.0f) * S(0.06f, 0.01f, 0.06f), P::HelmGlow);
      break;
    case FigureHelm::Climber:
      add(UnitMesh::Sphere, T(0, 0.19f, -0.005f) * S(0.235f, 0.14f, 0.25f), P::HelmShell);
      for (float vx : {-0.055f, 0.0f, 0.055f})
        add(UnitMesh::Box, T(vx, 0.252f, -0.005f) * S(0.022f, 0.022f, 0.19f), P::HelmTrim);
      for (float side : {-1.0f, 1.0f})
        add(UnitMesh::Box, T(side * 0.104f, 0.1f, 0.02f) * S(0.012f, 0.13f, 0.016f), P::HelmTrim);
      break;
    case FigureHelm::Ranger:
      add(UnitMesh::Cylinder, T(0, 0.18f, 0) * S(0.42f, 0.015f, 0.42f), P::HelmShell);
      add(UnitMesh::Cylinder, T(0, 0.235f, 0) * S(0.2f, 0.1f, 0.2f), P::HelmShell);
      add(UnitMesh::Cylinder, T(0, 0.2f, 0) * S(0.205f, 0.03f, 0.205f), P::HelmTrim);
      top = 0.29f;
      break;
    case FigureHelm::Frost:
      dome(0.15f);
      add(UnitMesh::Cylinder, T(0, 0.16f, 0) * S(0.27f, 0.055f, 0.27f), P::HelmTrim);
      // Three spikes fanning outward: the middle one stands upright at 0.285, the outer two sit
      // 0.015 lower and lean 20 degrees away from it. The 45 degree turn puts an edge of each
      // spike to the front.
      for (int k = -1; k <= 1; ++k)
        add(UnitMesh::Box, T(0.055f * static_cast<float>(k), 0.285f - 0.015f * std::fabs(static_cast<float>(k)), -0.01f) *
                               Rz(-20.0f * static_cast<float>(k)) * Ry(45.0f) * S(0.03f, 0.1f, 0.03f),
            P::HelmGlow);
      top = 0.3f;
      break;
    case FigureHelm::Lantern:
      dome(0.15f);
      band(0.175f);
      add(UnitMesh::Box, T(0, 0.27f, 0) * S(0.08f, 0.015f, 0.08f), P::HelmTrim);
      add(UnitMesh::Box, T(0, 0.31f, 0) * S(0.06f, 0.07f, 0.06f), P::HelmGlow);
      add(UnitMesh::Box, T(0, 0.35f, 0) * S(0.08f, 0.02f, 0.08f), P::HelmTrim);
      top = 0.0f;
      break;
    case FigureHelm::Rocket:
      add(UnitMesh::Sphere, T(0, 0.2f, -0.01f) * S(0.24f, 0.2f, 0.25f), P::HelmShell);
      add(UnitMesh::Sphere, T(0, 0.32f, -0.01f) * S(0.1f, 0.12f, 0.1f), P::HelmTrim);
      for (float side : {-1.0f, 1.0f})
        add(UnitMesh::Box, T(side * 0.125f, 0.17f, -0.08f) * Rz(-side * 20.0f) * S(0.02f, 0.11f, 0.1f), P::HelmTrim);
      add(UnitMesh::Box, T(0, 0.13f, 0.1f) * S(0.17f, 0.05f, 0.02f), P::HelmGlow);
      top = 0.3f;
      break;
    case FigureHelm::Glider:
      dome(0.15f);
      // Both angles change sign with the side, so the wings mirror each other: swept back, with
      // the tips raised.
      for (float side : {-1.0f, 1.0f})
        add(UnitMesh::Box, T(side * 0.18f, 0.21f, -0.05f) * Ry(side * 25.0f) * Rz(side * 12.0f) * S(0.17f, 0.015f, 0.09f),
            P::HelmTrim);
      break;
    case FigureHelm::Spring:
      dome(0.15f);
      // Four separate rings, centred from 0.275 to 0.359, read as a coil; the ball at 0.38 rests
      // on the last one.
      for (int k = 0; k < 4; ++k)
        add(UnitMesh::Cylinder, T(0, 0.275f + 0.028f * static_cast<float>(k), 0) * S(0.07f, 0.012f, 0.07f), P::HelmTrim);
      add(UnitMesh::Sphere, T(0, 0.38f, 0) * S(0.075f, 0.075f, 0.075f), P::HelmGlow);
      top = 0.0f;
      break;
    case FigureHelm::Turbo:
      add(UnitMesh::Sphere, T(0, 0.19f, -0.03f) * S(0.235f, 0.16f, 0.3f), P::HelmShell);
      add(UnitMesh::Sphere, T(0, 0.2f, -0.16f) * S(0.09f, 0.07f, 0.17f), P::HelmShell);
      add(UnitMesh::Box, T(0, 0.14f, 0.1f) * S(0.19f, 0.045f, 0.02f), P::HelmGlow);
      break;
    case FigureHelm::Ghost:
      add(UnitMesh::Sphere, T(0, 0.16f, -0.05f) * S(0.27f, 0.29f, 0.25f), P::HelmShell);
      add(UnitMesh::Box, T(0, 0.02f, -0.1f) * S(0.22f, 0.15f, 0.06f), P::HelmShell);
      add(UnitMesh::Sphere, T(0, -0.06f, -0.13f) * S(0.1f, 0.09f, 0.07f), P::HelmTrim);
      for (float side : {-1.0f, 1.0f})
        add(UnitMesh::Sphere, T(side * 0.12f, 0.2f, -0.02f) * S(0.03f, 0.03f, 0.03f), P::HelmGlow);
      top = 0.3f;
      break;
    case FigureHelm::Antler:
      dome(0.15f);
      // The main beam leans outward, one prong tips forward and the outer prong leans back in. All
      // stand at least 0.1 to the side, which leaves the crown free for a mark, so top keeps its
      // default.
      for (float side : {-1.0f, 1.0f}) {
        add(UnitMesh::Box, T(side * 0.1f, 0.3f, -0.01f) * Rz(-side * 28.0f) * S(0.025f, 0.13f, 0.025f), P::HelmTrim);
        add(UnitMesh::Box, T(side * 0.1f, 0.33f, 0.03f) * Rx(30.0f) * S(0.02f, 0.07f, 0.02f), P::HelmTrim);
        add(UnitMesh::Box, T(side * 0.15f, 0.36f, -0.01f) * Rz(side * 20.0f) * S(0.02f, 0.06f, 0.02f), P::HelmTrim);
      }
      break;
    case FigureHelm::Crystal:
      add(UnitMesh::Box, T(0, 0.2f, 0) * Ry(45.0f) * S(0.19f, 0.13f, 0.19f), P::HelmShell);
      add(UnitMesh::Box, T(0, 0.27f, 0) * Ry(45.0f) * Rx(45.0f) * S(0.11f, 0.11f, 0.11f), P::HelmShell);
      add(UnitMesh::Box, T(0, 0.22f, 0.135f) * Rz(45.0f) * S(0.05f, 0.05f, 0.02f), P::HelmGlow);
      top = 0.0f;
      break;
  }
  if (top <= 0.0f) return;  // something already stands on top
  switch (helmet.mark) {
    case FigureHelmMark::None: break;
    case FigureHelmMark::Stripe:
      add(UnitMesh::Box, T(0, top, 0) * S(0.045f, 0.02f, 0.13f), P::HelmMark);
      // The end pieces tilt down at the front and back, so the stripe follows the curve of the
      // shell rather than sticking out flat.
      for (float end : {-1.0f, 1.0f})
        add(UnitMesh::Box, T(0, top - 0.03f, end * 0.085f) * Rx(end * 35.0f) * S(0.045f, 0.02f, 0.07f), P::HelmMark);
      break;
    case FigureHelmMark::Crest:
      // Half of the 0.07 height is added to top, so the crest's lower edge sits exactly on the
      // crown.
      add(UnitMesh::Box, T(0, top + 0.035f, -0.02f) * S(0.02f, 0.07f, 0.17f), P::HelmMark);
      break;
    case FigureHelmMark::Studs:
      // Angles are measured from straight ahead, spreading the studs across the front. At 20
      // degrees a stud lands at x = 0.043, z = 0.117. The radius of 0.125 lies just outside the
      // common dome's 0.12, and the height is fixed rather than taken from top.
      for (float a : {-60.0f, -20.0f, 20.0f, 60.0f}) {
        float r = a * engine::kDeg2Rad;
        add(UnitMesh::Sphere, T(0.125f * std::sin(r), 0.2f, 0.125f * std::cos(r)) * S(0.03f, 0.03f, 0.03f), P::HelmMark);
      }
      break;
  }
}

// A helmet replaces both the hat and the hair on top of the head, which is why that branch returns
// early. Without one, hair and hat are added independently and may overlap, so their sizes decide
// which of them shows.
void AddHeadwear(std::vector<FigurePart>& parts, const Mat4& neck, const FigureLook& look) {
  auto add = [&](UnitMesh m, const Mat4& at, FigurePaint paint) { parts.push_back({m, neck * at, paint}); };
  if (look.helmet.shape != FigureHelm::None) {
    // Under a helmet only the hair that hangs below it shows.
    if (look.hairStyle == FigureHair::Long)
      add(UnitMesh::Box, T(0, 0.06f, -0.09f) * S(0.22f, 0.26f, 0.05f), FigurePaint::Hair);
    if (look.hairStyle == FigureHair::Ponytail)
      add(UnitMesh::Box, T(0, 0.1f, -0.13f) * Rx(-25.0f) * S(0.06f, 0.18f, 0.06f), FigurePaint::Hair);
    AddHelmet(parts, neck, look.helmet);
    return;
  }
  switch (look.hairStyle) {
    case FigureHair::Short: add(UnitMesh::Box, T(0, 0.19f, -0.01f) * S(0.2f, 0.06f, 0.2f), FigurePaint::Hair); break;
    case FigureHair::Long:
      add(UnitMesh::Box, T(0, 0.19f, -0.01f) * S(0.21f, 0.06f, 0.21f), FigurePaint::Hair);
      add(UnitMesh::Box, T(0, 0.06f, -0.09f) * S(0.22f, 0.26f, 0.05f), FigurePaint::Hair);
      break;
    case FigureHair::Ponytail:
      add(UnitMesh::Box, T(0, 0.19f, -0.01f) * S(0.21f, 0.06f, 0.21f), FigurePaint::Hair);
      add(UnitMesh::Box, T(0, 0.1f, -0.13f) * Rx(-25.0f) * S(0.06f, 0.18f, 0.06f), FigurePaint::Hair);
      break;
    case FigureHair::Spiky:
      for (int k = -1; k <= 1; ++k)
        add(UnitMesh::Box, T(0.06f * static_cast<float>(k), 0.21f, -0.01f) * Rz(-18.0f * static_cast<float>(k)) *
                               Rx(-15.0f) * S(0.06f, 0.11f, 0.12f),
            FigurePaint::Hair);
      break;
    case FigureHair::Bun:
      add(UnitMesh::Box, T(0, 0.19f, -0.01f) * S(0.2f, 0.05f, 0.2f), FigurePaint::Hair);
      add(UnitMesh::Sphere, T(0, 0.23f, -0.07f) * S(0.1f, 0.1f, 0.1f), FigurePaint::Hair);
      break;
    case FigureHair::Bald: break;
  }
  switch (look.hat) {
    case FigureHat::None: break;
    case FigureHat::Cap:
      // Its top at 0.2 + 0.025 = 0.225 just clears the 0.22 top of the Short, Long and Ponytail
      // hair boxes; a thinner cap would let the hair cover it.
      add(UnitMesh::Box, T(0, 0.2f, -0.01f) * S(0.21f, 0.05f, 0.21f), FigurePaint::Accent);
      // The brim shows at a glance which way the runner faces.
      add(UnitMesh::Box, T(0, 0.18f, 0.12f) * S(0.16f, 0.025f, 0.09f), FigurePaint::Accent);
      break;
    case FigureHat::HardHat:
      add(UnitMesh::Sphere, T(0, 0.19f, 0) * S(0.24f, 0.15f, 0.24f), FigurePaint::Accent);
      add(UnitMesh::Box, T(0, 0.17f, 0.01f) * S(0.27f, 0.02f, 0.28f), FigurePaint::Accent);
      // Shoes is used here as a second colour, so the small front piece contrasts with the Accent
      // shell and matches the footwear.
      add(UnitMesh::Box, T(0, 0.21f, 0.12f) * S(0.06f, 0.045f, 0.03f), FigurePaint::Shoes);
      break;
    case FigureHat::Beanie:
      add(UnitMesh::Sphere, T(0, 0.18f, -0.005f) * S(0.225f, 0.15f, 0.225f), FigurePaint::Accent);
      add(UnitMesh::Sphere, T(0, 0.265f, 0) * S(0.06f, 0.06f, 0.06f), FigurePaint::Shoes);
      break;
    case FigureHat::Hood:
      add(UnitMesh::Box, T(0, 0.12f, -0.045f) * S(0.25f, 0.25f, 0.18f), FigurePaint::Accent);
      break;
    case FigureHat::Cowboy:
      add(UnitMesh::Box, T(0, 0.18f, 0) * S(0.38f, 0.02f, 0.36f), FigurePaint::Accent);
      add(UnitMesh::Box, T(0, 0.225f, 0) * S(0.19f, 0.08f, 0.19f), FigurePaint::Accent);
      break;
    case FigureHat::Headband:
      add(UnitMesh::Box, T(0, 0.15f, 0) * S(0.215f, 0.035f, 0.215f), FigurePaint::Accent);
      break;
  }
}

// The spine matrix carries no build scale, so torso is passed along and multiplied into widths and
// depths here, while heights stay fixed.
void AddExtra(std::vector<FigurePart>& parts, const Mat4& spine, float torso, FigureExtra extra) {
  switch (extra) {
    case FigureExtra::None: break;
    case FigureExtra::Backpack:
      // 0.085 * torso is half the depth of the torso box, so the pack is placed from the surface
      // of the back and moves out with a broader build.
      parts.push_back({UnitMesh::Box, spine * T(0, 0.15f, -0.08f - 0.085f * torso) * S(0.22f * torso, 0.22f, 0.1f), FigurePaint::Accent});
      break;
    case FigureExtra::Scarf:
      parts.push_back({UnitMesh::Box, spine * T(0, 0.28f, 0) * S(0.2f * torso, 0.05f, 0.19f * torso), FigurePaint::Accent});
      parts.push_back({UnitMesh::Box, spine * T(0.05f, 0.21f, -0.1f * torso) * Rx(20.0f) * S(0.05f, 0.14f, 0.03f), FigurePaint::Accent});
      break;
    case FigureExtra::Cape:
      // The tilt swings the lower edge backward, away from the legs.
      parts.push_back({UnitMesh::Box, spine * T(0, 0.09f, -0.095f * torso) * Rx(12.0f) * S(0.3f * torso, 0.36f, 0.02f), FigurePaint::Accent});
      break;
  }
}

}  // namespace

// The first matching word wins, so a new word must go above any broader one it can appear with.
// Run_Left becomes run_left, falls through to the left test and is a DodgeLeft; the run test below
// only sees names with neither side in them.
FigureMotion MotionForClip(const std::string& clipName) {
  std::string n;
  // The cast to unsigned char is required: tolower is undefined for negative values, which a plain
  // char can hold for non-ASCII bytes.
  for (char ch : clipName) n += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // Order matters: "turnleft" must not read as a dodge, "death" beats all.
  if (Has(n, "death") || Has(n, "die")) return FigureMotion::Death;
  if (Has(n, "stumble")) return FigureMotion::Stumble;
  if (Has(n, "roll")) return FigureMotion::Roll;
  // Any turn without "right" in its name counts as a left turn.
  if (Has(n, "turn")) return Has(n, "right") ? FigureMotion::TurnRight : FigureMotion::TurnLeft;
  if (Has(n, "jump")) return FigureMotion::Jump;
  if (Has(n, "land")) return FigureMotion::Land;
  if (Has(n, "fly") || Has(n, "jetpack")) return FigureMotion::Fly;
  if (Has(n, "hang")) return FigureMotion::Hang;
  if (Has(n, "celebrate") || Has(n, "cheer")) return FigureMotion::Cheer;
  if (Has(n, "glide")) return FigureMotion::Glide;
  if (Has(n, "left")) return FigureMotion::DodgeLeft;
  if (Has(n, "right")) return FigureMotion::DodgeRight;
  if (Has(n, "run") || Has(n, "sprint")) return FigureMotion::Run;
  // Empty and unrecognised names end up here.
  return FigureMotion::Idle;
}

// t is progress in clip lengths, 1 being one full pass. Cyclic motions read loopT and start over;
// one-shot motions read once or bell and hold their last frame when t runs past 1, which is what
// keeps a finished Death on the ground. Dodges and turns mix the two: a running stride under a
// single lean.
FigurePose PoseFor(FigureMotion motion, float t) {
  // Subtracting the floor wraps negative progress too: -0.25 becomes 0.75.
  const float loopT = t - std::floor(t);
  const float once = engine::Clamp01(t);
  const float bell = std::sin(engine::kPi * once);  // 0 -> 1 -> 0 over a one-shot clip
  FigurePose f;
  switch (motion) {
    case FigureMotion::Idle:
      f.spinePitch = 2.0f * std::sin(kTau * loopT);
      f.shoulderRoll[0] = f.shoulderRoll[1] = 6.0f;
      f.elbow[0] = f.elbow[1] = 10.0f;
      break;
    case FigureMotion::Run: f = RunPose(loopT); break;
    case FigureMotion::Jump:
      f.rootPitch = 5.0f;
      f.rootOffset.y = 0.05f * bell;
      f.hipPitch[0] = 70.0f * bell;
      f.hipPitch[1] = 25.0f * bell;
      f.knee[0] = 100.0f * bell;
      // The extra 10 degrees remain at both ends of the jump; at the middle this knee reaches 70
      // against 100 for the other.
      f.knee[1] = 60.0f * bell + 10.0f;
      f.shoulderPitch[0] = f.shoulderPitch[1] = 130.0f * bell;
      f.shoulderRoll[0] = f.shoulderRoll[1] = 25.0f;
      f.elbow[0] = f.elbow[1] = 20.0f;
      break;
    case FigureMotion::Roll:
      // A tucked forward somersault, low to the ground.
      f.rootPitch = 360.0f * Ease(once);
      f.rootOffset.y = -0.22f;
      f.spinePitch = 45.0f;
      f.headPitch = 30.0f;
      f.hipPitch[0] = f.hipPitch[1] = 110.0f;
      f.knee[0] = f.knee[1] = 135.0f;
      f.shoulderPitch[0] = f.shoulderPitch[1] = 60.0f;
      f.elbow[0] = f.elbow[1] = 120.0f;
      break;
    case FigureMotion::DodgeLeft:
    case FigureMotion::DodgeRight: {
      // The sign here is the reverse of the one used for turns, but it is also applied with
      // reversed signs below, so in both cases left leans and faces towards -x.
      float side = motion == FigureMotion::DodgeLeft ? 1.0f : -1.0f;
      // Two strides per clip: at loopT = 0.6 the phase is 1.2 - 1 = 0.2. This assigns the whole
      // pose, so it has to come before the root and shoulder are adjusted.
      f = RunPose(loopT * 2.0f - std::floor(loopT * 2.0f));
      f.rootRoll = 22.0f * side * bell;
      f.rootYaw = -15.0f * side * bell;
      f.shoulderRoll[side > 0 ? 1 : 0] = 45.0f * bell;
      break;
    }
    case FigureMotion::TurnLeft:
    case FigureMotion::TurnRight: {
      float side = motion == FigureMotion::TurnLeft ? -1.0f : 1.0f;
      f = RunPose(loopT);
      f.rootYaw = 35.0f * side * bell;
      f.rootRoll = -12.0f * side * bell;
      break;
    }
    case FigureMotion::Stumble:
      f.rootPitch = 25.0f * bell;
      f.spinePitch = 20.0f * bell;
      f.hipPitch[0] = 40.0f * bell;
      f.hipPitch[1] = -20.0f * bell;
      f.knee[0] = f.knee[1] = 30.0f;
      // The arms flail in opposition, two full swings per clip; the first peak of 80 degrees comes
      // at one eighth of it.
      f.shoulderPitch[0] = 80.0f * std::sin(kTau * 2.0f * once);
      f.shoulderPitch[1] = -80.0f * std::sin(kTau * 2.0f * once);
      f.shoulderRoll[0] = f.shoulderRoll[1] = 60.0f * bell;
      break;
    case FigureMotion::Death: {
      // Knocked flat on the back, arms thrown out.
      float e = Ease(once);
      f.rootPitch = -90.0f * e;
      f.rootOffset.y = -0.42f * e;
      f.headPitch = 20.0f * e;
      f.shoulderRoll[0] = f.shoulderRoll[1] = 75.0f * e;
      f.shoulderPitch[0] = f.shoulderPitch[1] = 30.0f * e;
      f.hipRoll[0] = f.hipRoll[1] = 12.0f * e;
      f.knee[0] = 30.0f * e;
      break;
    }
    case FigureMotion::Fly:
      f.rootPitch = 35.0f;
      f.hipPitch[0] = f.hipPitch[1] = -15.0f;
      f.knee[0] = 25.0f + 10.0f * std::sin(kTau * loopT);
      f.knee[1] = 25.0f - 10.0f * std::sin(kTau * loopT);
      f.shoulderPitch[0] = f.shoulderPitch[1] = 25.0f;
      f.shoulderRoll[0] = f.shoulderRoll[1] = 30.0f;
      f.elbow[0] = f.elbow[1] = 30.0f;
      break;
    case FigureMotion::Land:
      // The crouch is deepest on the first frame and eases out linearly, so root, hips and knees
      // are straight again by the end.
      f.rootOffset.y = -0.08f * (1.0f - once);
      f.rootPitch = 15.0f * (1.0f - once);
      f.hipPitch[0] = f.hipPitch[1] = 45.0f * (1.0f - once);
      f.knee[0] = f.knee[1] = 80.0f * (1.0f - once);
      f.shoulderPitch[0] = f.shoulderPitch[1] = 30.0f;
      break;
    case FigureMotion::Glide:
      // Arms out like wings, legs trailing, a slow sway.
      f.rootPitch = 20.0f;
      f.rootRoll = 6.0f * std::sin(kTau * loopT);
      f.shoulderRoll[0] = f.shoulderRoll[1] = -85.0f;  // negative: away from the body
      f.shoulderPitch[0] = f.shoulderPitch[1] = 10.0f;
      f.elbow[0] = f.elbow[1] = 5.0f;
      f.hipPitch[0] = f.hipPitch[1] = -20.0f;
      f.knee[0] = f.knee[1] = 20.0f;
      break;
    case FigureMotion::Hang:
      f.shoulderPitch[0] = f.shoulderPitch[1] = 170.0f;
      f.hipPitch[0] = 10.0f * std::sin(kTau * loopT);
      f.hipPitch[1] = -10.0f * std::sin(kTau * loopT);
      break;
    case FigureMotion::Cheer: {
      // Two hops with both arms up, waving, settling back to stand at the end.
      const float settle = std::min(1.0f, 5.0f * (1.0f - once));
      // Two peaks, at 0.25 and 0.75 of the clip. The bends below use 1 - hop, so the legs crouch
      // at take-off and landing and straighten in the air.
      const float hop = std::abs(std::sin(kTau * once));
      f.rootOffset.y = 0.09f * hop * settle;
      f.hipPitch[0] = f.hipPitch[1] = 30.0f * (1.0f - hop) * settle;
      f.knee[0] = f.knee[1] = 55.0f * (1.0f - hop) * settle;
      f.rootPitch = 8.0f * (1.0f - hop) * settle;
      const float wave = std::sin(kTau * 3.0f * once);
      f.shoulderPitch[0] = f.shoulderPitch[1] = 165.0f * settle;
      // With the arms raised, a positive roll opens them outward. The wave swings each between 10
      // and 40 degrees, one closing while the other opens.
      f.shoulderRoll[0] = (25.0f + 15.0f * wave) * settle;
      f.shoulderRoll[1] = (25.0f - 15.0f * wave) * settle;
      f.elbow[0] = f.elbow[1] = 15.0f * settle;
      f.headPitch = -12.0f * settle;
      break;
    }
  }
  return f;
}

// A weighted average in which weights need not add up to 1: 0.5 and 1.5 become 0.25 and 0.75.
// Negative weights count as zero, and an empty list or one without positive weight gives the idle
// pose. A field added to FigurePose must be summed here as well, or it is lost even when just one
// clip is playing, since PoseFromAnimation sends that case through here too.
FigurePose BlendPoses(const std::vector<std::pair<FigurePose, float>>& poses) {
  float total = 0.0f;
  for (const auto& [p, w] : poses) total += std::max(0.0f, w);
  if (total <= 0.0f) return PoseFor(FigureMotion::Idle, 0.0f);
  // The sums build on this pose's initial values, so the angles have to default to zero for the
  // result to be an average.
  FigurePose o;
  o.rootOffset = Vec3(0.0f);
  // Angles are blended as plain numbers, with no wrap at 360: 200 at weight 0.25 and 0 at weight
  // 0.75 give 50.
  auto add = [&](float& dst, float src, float w) { dst += src * w; };
  for (const auto& [p, raw] : poses) {
    float w = std::max(0.0f, raw) / total;
    o.rootOffset += p.rootOffset * w;
    add(o.rootPitch, p.rootPitch, w);
    add(o.rootRoll, p.rootRoll, w);
    add(o.rootYaw, p.rootYaw, w);
    add(o.spinePitch, p.spinePitch, w);
    add(o.headPitch, p.headPitch, w);
    for (int i = 0; i < 2; ++i) {
      add(o.shoulderPitch[i], p.shoulderPitch[i], w);
      add(o.shoulderRoll[i], p.shoulderRoll[i], w);
      add(o.elbow[i], p.elbow[i], w);
      add(o.hipPitch[i], p.hipPitch[i], w);
      add(o.hipRoll[i], p.hipRoll[i], w);
      add(o.knee[i], p.knee[i], w);
    }
  }
  return o;
}

// A null animation, or one with no enabled state of positive weight, gives the first frame of
// Idle.
FigurePose PoseFromAnimation(const engine::Animation* animation) {
  if (!animation) return PoseFor(FigureMotion::Idle, 0.0f);
  std::vector<std::pair<FigurePose, float>> poses;
  for (const engine::AnimationState& s : animation->states()) {
    if (!s.enabled || s.weight <= 0.0f) continue;
    // A state 1.5 seconds into a 1 second clip gives 1.5, which PoseFor wraps or holds depending
    // on the motion. A clip of zero length stays at its start instead of dividing by zero.
    float t = s.length > 0.0f ? s.time / s.length : 0.0f;
    poses.emplace_back(PoseFor(MotionForClip(s.name), t), s.weight);
  }
  if (poses.empty()) return PoseFor(FigureMotion::Idle, 0.0f);
  return BlendPoses(poses);
}

std::vector<FigurePart> BuildFigure(const FigurePose& p, const FigureLook& look) {
  std::vector<FigurePart> parts;
  // The body always takes 15 parts: pelvis, torso and head, five for each side, and two eyes. The
  // rest is room for headwear and extras, not a limit: an Antler helmet with Studs alone adds 11,
  // and the vector then grows.
  parts.reserve(24);
  // Proportions of a sturdy cartoon runner: big head, short legs. A look
  // scales the build; longer legs lift the pelvis so the feet stay down.
  const float legs = look.legs, limbs = look.limbs, torso = look.torso, head = look.head;
  // With legs = 1.2 the pelvis rises by 0.094 while the shoe's centre drops from 0.475 to 0.57
  // below it, leaving it at -0.476, almost where it was.
  const float hipY = 0.47f * (legs - 1.0f);  // pelvis at mid height; feet at -0.5
  // The whole figure grows from its feet.
  Mat4 figure = T(0, -0.5f, 0) * S(look.height, look.height, look.height) * T(0, 0.5f, 0);
  // The root pivots at the pelvis; a somersault turns about the waist.
  Mat4 root = figure * T(p.rootOffset.x, hipY + p.rootOffset.y, p.rootOffset.z) * Ry(p.rootYaw) * Rz(p.rootRoll) *
              T(0, 0.08f, 0) * Rx(p.rootPitch) * T(0, -0.08f, 0);
  // A part's size goes into its own matrix and never into the joint its neighbours hang from;
  // otherwise a broad torso would stretch the arms as well. Joint offsets are multiplied by the
  // build factors explicitly instead.
  parts.push_back({UnitMesh::Box, root * T(0, 0.02f, 0) * S(0.26f * torso, 0.1f, 0.16f * torso), FigurePaint::Pants});
  // The torso, arms, neck and extras hang from the spine but the legs from the root, so bending
  // the spine leaves the legs where they are.
  Mat4 spine = root * T(0, 0.06f, 0) * Rx(p.spinePitch);
  parts.push_back({UnitMesh::Box, spine * T(0, 0.14f, 0) * S(0.3f * torso, 0.28f, 0.17f * torso), FigurePaint::Shirt});
  // The head scale is the one build factor kept in a joint, so hair, hats, helmets and eyes grow
  // with the head. It is uniform, so parts rotated under it are not skewed.
  Mat4 neck = spine * T(0, 0.29f, 0) * Rx(p.headPitch) * S(head, head, head);
  parts.push_back({UnitMesh::Sphere, neck * T(0, 0.1f, 0) * S(0.2f, 0.21f, 0.2f), FigurePaint::Skin});
  for (int i = 0; i < 2; ++i) {
    // Index 0 of each paired angle is the limb at negative x. Roll is multiplied by side, so equal
    // values on both limbs give a mirrored pose.
    float side = i == 0 ? -1.0f : 1.0f;
    // Pitch acts first, then roll. Positive pitch swings a hanging arm forward and up; the same
    // roll that draws a hanging arm inward opens a raised one outward. The 0.19 offset scales with
    // torso to keep the arm beside a broader chest.
    Mat4 shoulder =
        spine * T(side * 0.19f * torso, 0.25f, 0) * Rz(-side * p.shoulderRoll[i]) * Rx(-p.shoulderPitch[i]);
    parts.push_back({UnitMesh::Box, shoulder * T(0, -0.075f, 0) * S(0.08f * limbs, 0.16f, 0.08f * limbs), FigurePaint::Shirt});
    // limbs changes thickness only, so the elbow stays 0.15 below the shoulder for any build. The
    // negative angle folds the forearm forward; the knee below uses a positive one to fold
    // backward.
    Mat4 elbow = shoulder * T(0, -0.15f, 0) * Rx(-p.elbow[i]);
    parts.push_back({UnitMesh::Box, elbow * T(0, -0.07f, 0) * S(0.07f * limbs, 0.15f, 0.07f * limbs), FigurePaint::Skin});
    Mat4 hip = root * T(side * 0.08f * torso, 0, 0) * Rz(-side * p.hipRoll[i]) * Rx(-p.hipPitch[i]);
    parts.push_back({UnitMesh::Box, hip * T(0, -0.12f * legs, 0) * S(0.11f * limbs, 0.25f * legs, 0.11f * limbs), FigurePaint::Pants});
    // The knee sits 0.24 down a thigh 0.25 long, both scaled by legs, so the two boxes overlap
    // slightly and leave no gap at the joint.
    Mat4 knee = hip * T(0, -0.24f * legs, 0) * Rx(p.knee[i]);
    parts.push_back({UnitMesh::Box, knee * T(0, -0.11f * legs, 0) * S(0.09f * limbs, 0.23f * legs, 0.09f * limbs), FigurePaint::Pants});
    parts.push_back({UnitMesh::Box, knee * T(0, -0.235f * legs, 0.035f) * S(0.1f, 0.05f, 0.17f), FigurePaint::Shoes});
  }
  // Eyes: the turning preview shows at a glance which way the runner faces.
  for (float side : {-1.0f, 1.0f})
    parts.push_back({UnitMesh::Box, neck * T(side * 0.045f, 0.115f, 0.094f) * S(0.028f, 0.04f, 0.014f), FigurePaint::Eyes});
  AddHeadwear(parts, neck, look);
  AddExtra(parts, spine, torso, look.extra);
  return parts;
}

}  // namespace front
