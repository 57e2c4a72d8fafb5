// The base of every screen and popup: a template's top node carries one.
// The controller builds it once, calls Init, and from then on only shows,
// hides and hands it the focus; a screen never destroys itself.
#pragma once

#include "engine/Component.h"

#include <string>

namespace engine {
class Transform;
}
namespace engine::ui {
class Label;
class Sprite;
class TouchArea;
}  // namespace engine::ui

class UIBaseScreen : public engine::Component {
 public:
  UIBaseScreen() { SetTicks(false, false); }

  std::string parentScreen;  // the popup or screen it was opened from; empty for none
  bool isActive = false;     // shown

  // In slot order, as the controller calls them.
  virtual void GainFocus() {}
  virtual void Hide();
  virtual void Init();
  virtual void InitFooter() {}
  virtual void LooseFocus() {}
  virtual void Show();

  bool hasFocus() const { return focused_; }

 protected:
  // Widgets of the template by node name; null (logged) when the template
  // lacks one, so a screen still works on a bare object in tests.
  engine::Transform* Node(const char* name) const;
  engine::ui::Label* LabelNode(const char* name) const;
  engine::ui::Sprite* SpriteNode(const char* name) const;
  engine::ui::TouchArea* TouchNode(const char* name) const;
  // A node's object on or off, when the node exists.
  void SetNodeActive(engine::Transform* node, bool on) const;
  bool focused_ = false;
};
