// The celebration's models on the 3D stage: the mystery box, the reward that
// flies out of it and the glow behind it, hung in front of the main camera
// over a backdrop that dims whatever the camera sees (the menu's runner, the
// track after a run). The popup times the sequence; this only builds the
// models and plays the box's own clips on real time, so it runs on while
// the game is paused.
//
// Its children are laid out in interface units (the popup's layout) and the
// whole is scaled so that one unit covers what one unit of the interface
// covers on the screen: the captions drawn over it stay where they belong
// on a tall and on a wide window.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Renderer.h"
#include "progression/Characters.h"

#include <string>
#include <vector>

namespace engine {
class Transform;
}  // namespace engine

class CelebrationStage : public engine::Component {
 public:
  CelebrationStage() { SetTicks(true, false); }

  // What the backdrop shows: "fade" behind a box, "normal" behind a new
  // runner or a best score.
  enum class Backdrop { Fade, Normal };
  // The box's clips: resting ("Idle"), the tap held ("Press"), bursting
  // open ("Open", from its start).
  enum class BoxClip { Idle, Press, Open };

  // Builds the models, hidden, under the stage object of the scene.
  static CelebrationStage* Create(engine::Engine& engine);

  // Hangs the stage before the main camera (none: it stays hidden). height
  // is the interface's height in units; anchor is where the popup's box
  // holder sits in them.
  void Begin(Backdrop look, float unitsHigh, engine::Vec2 anchor);
  // Every model hidden, the stage off the camera.
  void End();
  void SetBackdrop(Backdrop look);
  void SetUnitsHigh(float unitsHigh);

  void ShowBox(bool on);
  void PlayBox(BoxClip clip);
  // The reward's model by the popup's prefab name ("coins", "gem",
  // "booster", "headstart", "helm"); empty hides it. The popup animates the
  // returned holder's position, scale and turn in units.
  engine::Transform* ShowReward(const std::string& prefab);
  // A new runner in its outfit, standing where the reward ends.
  void ShowCharacterInCelebration(Characters::CharacterType character, int outfit, engine::Vec3 at);
  // A new best score: the helmet above the score, in a ring of stripes.
  void ActivateCelebrationHelmWithStripes(engine::Vec3 at);
  void DeactivateCelebrationPopupModels();
  // The glow's colour (black is none) and its turn about the view axis.
  void SetGlow(const engine::Color& color);
  void SetGlowTurn(float degrees);
  void ShowGlow(bool on);

  void Update() override;

  // What is on show (tests).
  bool active() const;
  bool boxShown() const;
  const std::string& rewardShown() const { return reward_; }
  bool characterShown() const;
  BoxClip clip() const { return clip_; }
  float lidAngle() const { return lidAngle_; }
  const engine::Color& glowColor() const { return glow_; }

 private:
  void Build();
  void Pose(float seconds);
  engine::Renderer* Part(const char* name, engine::Transform* parent, engine::MeshKind mesh, engine::Vec3 size,
                         engine::Vec3 at, const engine::Color& color, float emission, bool blended = false);
  void BuildRewards();

  engine::Transform* root_ = nullptr;      // before the camera, scaled to units
  engine::Transform* holder_ = nullptr;    // where the popup's box holder is
  engine::Transform* box_ = nullptr;       // body and lid
  engine::Transform* lid_ = nullptr;       // hinged at the back of the body
  engine::Transform* rewardT_ = nullptr;  // the flying reward's holder
  engine::Transform* glowT_ = nullptr;
  engine::Transform* figure_ = nullptr;
  engine::Renderer* backdrop_ = nullptr;
  std::vector<engine::Renderer*> rays_;
  std::string reward_;
  BoxClip clip_ = BoxClip::Idle;
  float clipTime_ = 0.0f;
  float lidAngle_ = 0.0f;
  float unitsHigh_ = 1280.0f;
  engine::Color glow_{0.0f, 0.0f, 0.0f, 1.0f};
};
