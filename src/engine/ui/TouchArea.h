// Widgets that take touches. A TouchArea is an invisible hit rectangle with
// press, release and click events; the Root decides which area a touch hits
// (the topmost shown one) and whether a drag turned it into a scroll.
#pragma once

#include "engine/Event.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class TouchArea : public Widget {
 public:
  bool interactable = true;
  bool isPressed() const { return pressed_; }

  Event<> onPress;
  Event<> onRelease;  // every press ends with one, clicked or not
  Event<> onClick;    // released over the area, not dragged away
  static Event<>& onAnyClick();  // a click on any area of the current engine: the button sound listens

  // Called by the Root.
  void Press();
  void Release(bool over);  // over: released inside, a click
  void Cancel();            // the touch became a drag: release without click
  // Drags that the area handles itself (sliders); false lets a scroll view take it.
  virtual bool WantsDrag() const { return false; }
  virtual void DragTo(Vec2 /*rootPoint*/) {}

 protected:
  virtual void OnPressed() {}
  virtual void OnReleased(bool /*clicked*/) {}
  virtual void OnClicked() {}

 private:
  bool pressed_ = false;
};

// A touch area that dips while held and tints its sprites and labels.
class Button : public TouchArea {
 public:
  float pressedScale = 0.93f;
  Color pressedTint{0.85f, 0.85f, 0.85f, 1.0f};

 protected:
  void OnPressed() override;
  void OnReleased(bool clicked) override;

 private:
  Vec3 restScale_{1.0f};
  Color restColor_;
};

// An on/off switch. Toggles that share a group above zero under one root
// behave as radio buttons: switching one on switches the others off. A
// child named "Checkmark" is shown only while the toggle is on.
class Toggle : public TouchArea {
 public:
  int group = 0;
  bool value() const { return value_; }
  void SetValue(bool on);
  Event<bool> onChange;
  void Start() override;

 protected:
  void OnClicked() override;

 private:
  void ShowCheckmark();
  bool value_ = false;
};

// A value from 0 to 1 set by dragging along it. A filled Sprite child named
// "Foreground" shows the value; a child named "Thumb" rides along.
class Slider : public TouchArea {
 public:
  bool vertical = false;
  int numberOfSteps = 0;  // 0 or 1: continuous; otherwise snaps to that many values
  float value() const { return value_; }
  void SetValue(float v);
  Event<float> onChange;
  bool WantsDrag() const override { return interactable; }
  void DragTo(Vec2 rootPoint) override;
  void Start() override;

 private:
  void ShowValue();
  float value_ = 0.0f;
};

}  // namespace engine::ui
