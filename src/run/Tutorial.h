// The lessons of the tutorial piece. Each is a trigger volume on the piece:
// when the runner leaves it, it shows its hint (a slide-in text, the arrow
// hanging in front of the camera, or both), lets the helmet be used or not,
// and the last ones end the tutorial. A lesson is given once a run: a
// runner sent back to a checkpoint is not told again, a runner who starts
// the tutorial over in a later run is.
#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

#include <string>

class Tutorial : public engine::Component {
 public:
  Tutorial() { SetTicks(false, false); }

  bool displayText = false;
  std::string text;  // a text key, shown in the current language
  bool displayMesh = false;
  float meshDir = 0.0f;  // degrees the arrow is rolled by: 0 points up, 90 left, -90 right
  float time = 1.0f;     // seconds of one arrow animation
  bool allowHelmet = false;
  bool endTutorial = false;
  bool isSkill = false;  // teaches the double-tap skill, and ends the tutorial
  float tutorialSkillTime = 0.0f;

  bool fired() const { return fired_; }

  void OnEnable() override;  // laid again: a new run is taught again
  void OnTriggerExit(engine::Collider* other) override;

  // The tutorial is done: the track leaves its tutorial rules and the profile remembers.
  static void EndTutorial();

 private:
  bool fired_ = false;
};

// The arrow hint, a child of the main camera named "Arrow": it swings past
// in front of the lens, pointing the way to swipe.
class TutorialArrow : public engine::Component {
 public:
  TutorialArrow() { SetTicks(false, false); }
  void Play(float meshDir, float seconds);
  bool showing() const { return showing_; }

 private:
  engine::Routine Animate(float seconds);
  void Show(bool on);
  bool showing_ = false;
  engine::RoutineId running_ = 0;
};
