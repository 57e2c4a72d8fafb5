// The runner figure: a jointed toy of boxes and spheres whose joints follow
// the animation clips the game plays. Pure math with no GL, so the poses are
// tested headless. A figure is one unit tall, feet at y = -0.5, facing +z.
#pragma once

#include "character/CharacterLook.h"
#include "engine/Math.h"
#include "front/MeshBuilder.h"

#include <string>
#include <vector>

namespace engine {
class Animation;
}

namespace front {

// Joint angles in degrees. Limb pitch > 0 swings a limb forward (+z); knee
// and elbow > 0 bend them the way they bend; root pitch > 0 leans forward,
// root roll > 0 leans left, root yaw > 0 turns right.
struct FigurePose {
  engine::Vec3 rootOffset{0.0f};  // in figure heights
  float rootPitch = 0, rootRoll = 0, rootYaw = 0;
  float spinePitch = 0, headPitch = 0;
  float shoulderPitch[2] = {0, 0}, shoulderRoll[2] = {0, 0}, elbow[2] = {0, 0};  // 0 left, 1 right
  float hipPitch[2] = {0, 0}, hipRoll[2] = {0, 0}, knee[2] = {0, 0};
};

enum class FigureMotion { Idle, Run, Jump, Roll, DodgeLeft, DodgeRight, TurnLeft, TurnRight, Stumble, Death, Fly, Land, Hang, Cheer, Glide };

// Which motion a clip name shows; Idle for a name the figure does not know.
FigureMotion MotionForClip(const std::string& clipName);
// The pose of a motion at normalizedTime (0..1 over the clip; loops wrap).
FigurePose PoseFor(FigureMotion motion, float normalizedTime);
// The weighted mix of the playing clips; idle when nothing plays.
FigurePose PoseFromAnimation(const engine::Animation* animation);
// Weighted sum of poses; weights need not add up to one.
FigurePose BlendPoses(const std::vector<std::pair<FigurePose, float>>& poses);

enum class FigurePaint { Skin, Shirt, Pants, Shoes, Hair, Accent, Eyes, HelmShell, HelmTrim, HelmGlow, HelmMark };
struct FigurePart {
  UnitMesh mesh;
  engine::Mat4 local;  // in the figure's unit frame
  FigurePaint paint;
};
// The parts of the posed figure in a look: the body, then the limbs (five
// per side, left first), then the eyes, hair, hat and extra.
std::vector<FigurePart> BuildFigure(const FigurePose& pose, const FigureLook& look = {});

}  // namespace front
