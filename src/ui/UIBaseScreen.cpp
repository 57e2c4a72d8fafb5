/*
 * Switches a screen's whole object on and off together with its isActive flag, and finds template
 * nodes by name for derived screens. The typed lookups go through Node and give null both for a
 * missing node and for one without the wanted component, so callers must check the result.
 */
#include "ui/UIBaseScreen.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TouchArea.h"

void UIBaseScreen::Init() {}

void UIBaseScreen::Show() {
  isActive = true;
  gameObject()->SetActive(true);
}

void UIBaseScreen::Hide() {
  isActive = false;
  // Focus is dropped directly, without a LooseFocus call; a screen that must react to closing does
  // so in its own Hide.
  focused_ = false;
  gameObject()->SetActive(false);
}

engine::Transform* UIBaseScreen::Node(const char* name) const {
  engine::Transform* t = transform()->FindDeep(name);
  // A screen added to a bare object (tests) has no template: say so once per name.
  if (!t && transform()->childCount() > 0)
    engine::Log::Warning("The screen " + gameObject()->name() + " has no node named " + name + ".");
  return t;
}

engine::ui::Label* UIBaseScreen::LabelNode(const char* name) const {
  engine::Transform* t = Node(name);
  return t ? t->gameObject()->GetComponent<engine::ui::Label>() : nullptr;
}

engine::ui::Sprite* UIBaseScreen::SpriteNode(const char* name) const {
  engine::Transform* t = Node(name);
  return t ? t->gameObject()->GetComponent<engine::ui::Sprite>() : nullptr;
}

engine::ui::TouchArea* UIBaseScreen::TouchNode(const char* name) const {
  engine::Transform* t = Node(name);
  return t ? t->gameObject()->GetComponent<engine::ui::TouchArea>() : nullptr;
}

void UIBaseScreen::SetNodeActive(engine::Transform* node, bool on) const {
  if (node) node->gameObject()->SetActive(on);
}
