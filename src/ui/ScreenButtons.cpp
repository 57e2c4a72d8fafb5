/*
 * Finds a named button's centre on the display by passing a chain of checks, from the screen down
 * to the touch itself; the first that fails yields nothing.
 */
#include "ui/ScreenButtons.h"

#include "engine/GameObject.h"
#include "engine/ui/Root.h"
#include "engine/ui/TouchArea.h"
#include "ui/UIBaseScreen.h"
#include "ui/UIScreenController.h"

namespace ui {

std::optional<engine::Vec2> ButtonScreenPoint(const std::string& screen, const std::string& button) {
  UIScreenController* controller = UIScreenController::Instance();
  UIBaseScreen* s = controller ? controller->GetScreenFromCache(screen) : nullptr;
  // GetScreenFromCache can hand back a screen that is not the one taking input, hence the second
  // test.
  if (!s || !controller->HasInput(s)) return std::nullopt;
  engine::Transform* t = s->transform()->FindDeep(button);
  auto* area = t ? t->gameObject()->GetComponent<engine::ui::TouchArea>() : nullptr;
  if (!area || !area->IsShown() || !area->interactable) return std::nullopt;
  engine::ui::Root* root = area->root();
  if (!root || !root->TakesTouches()) return std::nullopt;
  engine::Vec2 centre = area->RootRect().Center();
  // Something drawn above it (a catcher, another popup) would take the touch instead.
  if (root->TouchAreaAt(centre) != area) return std::nullopt;
  // The hit test above works in interface units, so the conversion comes last.
  return root->UiToScreen(centre);
}

}  // namespace ui
