// Every screen and popup, staged as a player reaches it, fits the screen:
// on a phone held upright, on a tablet and on a landscape desktop, nothing a
// player reads or presses is cut off by the screen's edge.
#include "TestEngine.h"
#include "app/Options.h"
#include "app/PlayScene.h"
#include "common/Strings.h"
#include "engine/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Root.h"
#include "engine/ui/Staging.h"
#include "engine/ui/TouchArea.h"
#include "engine/ui/Widget.h"
#include "run/SaveMeManager.h"
#include "ui/ScreenStagers.h"
#include "ui/UIBaseScreen.h"
#include "ui/UIScreenController.h"

#include <gtest/gtest.h>

namespace {

struct Shape {
  const char* name;
  int width, height;
};

// Inside a clipping panel (a scroll view) a widget may run past the edge of
// the screen as long as its panel does not.
bool UnderAClip(const engine::Transform* t, const engine::Transform* top) {
  for (const engine::Transform* p = t->parent(); p && p != top->parent(); p = p->parent())
    if (auto* panel = p->gameObject()->GetComponent<engine::ui::Panel>(); panel && panel->clip) return true;
  return false;
}

// What pokes out of the screen: every shown widget with something to see
// or press, except the dimming backdrops and blockers that cover it all.
std::vector<std::string> Overflows(const UIBaseScreen& screen, const std::string& name) {
  std::vector<std::string> out;
  std::vector<engine::ui::Widget*> widgets = screen.gameObject()->GetComponentsInChildren<engine::ui::Widget>(false);
  for (engine::ui::Widget* w : widgets) {
    if (!w->IsShown() || w->FinalAlpha() < 0.05f || UnderAClip(w->transform(), screen.transform())) continue;
    // A plain group shows nothing of its own; what it holds is checked.
    if (w->kind() == engine::ui::WidgetKind::None && !dynamic_cast<engine::ui::TouchArea*>(w)) continue;
    if (auto* panel = dynamic_cast<engine::ui::Panel*>(w); panel && panel->color.a <= 0.0f && panel->borderWidth <= 0.0f)
      continue;
    if (auto* label = dynamic_cast<engine::ui::Label*>(w)) label->printedSize();  // its size follows its text
    engine::ui::Root* root = w->root();
    if (!root) continue;
    engine::Vec2 half = root->sizeInUnits() * 0.5f;
    engine::ui::Rect r = w->RootRect();
    engine::Vec2 size = r.max - r.min;
    if (size.x >= 2.0f * half.x && size.y >= 2.0f * half.y) continue;  // covers the whole screen
    if (size.x <= 0.0f || size.y <= 0.0f) continue;
    constexpr float kSlack = 1.0f;
    if (r.min.x < -half.x - kSlack || r.max.x > half.x + kSlack || r.min.y < -half.y - kSlack || r.max.y > half.y + kSlack) {
      std::string text;
      if (auto* label = dynamic_cast<engine::ui::Label*>(w)) text = " \"" + label->text() + "\"";
      out.push_back(name + ": " + w->gameObject()->name() + text + " spans x " + std::to_string(r.min.x) + ".." +
                    std::to_string(r.max.x) + " y " + std::to_string(r.min.y) + ".." + std::to_string(r.max.y) +
                    " of +-" + std::to_string(half.x) + " x +-" + std::to_string(half.y));
    }
  }
  return out;
}

// Buttons that lie over one another: a tap meant for one lands on the other.
// Catchers and blockers that cover the whole screen are meant to.
std::vector<std::string> OverlappingButtons(const UIBaseScreen& screen, const std::string& name) {
  std::vector<std::string> out;
  std::vector<engine::ui::TouchArea*> areas;
  for (engine::ui::TouchArea* a : screen.gameObject()->GetComponentsInChildren<engine::ui::TouchArea>(false)) {
    if (!a->IsShown() || !a->interactable || !a->root() || UnderAClip(a->transform(), screen.transform())) continue;
    engine::Vec2 size = a->RootRect().Size(), whole = a->root()->sizeInUnits();
    if (size.x >= whole.x || size.y >= whole.y) continue;
    areas.push_back(a);
  }
  for (size_t i = 0; i < areas.size(); ++i)
    for (size_t j = i + 1; j < areas.size(); ++j)
      if (!areas[i]->RootRect().Intersect(areas[j]->RootRect()).Empty())
        out.push_back(name + ": " + areas[i]->gameObject()->name() + " and " + areas[j]->gameObject()->name() + " overlap");
  return out;
}

}  // namespace

// One test per shape, so a slow build runs them side by side.
class ScreenLayout : public ::testing::TestWithParam<Shape> {};

INSTANTIATE_TEST_SUITE_P(PhoneUprightTabletAndLandscape, ScreenLayout,
                         ::testing::Values(Shape{"9:16", 720, 1280}, Shape{"3:4", 900, 1200}, Shape{"16:9", 1280, 720}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           return "Shape" + std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_P(ScreenLayout, EveryScreenAndPopupFits) {
  const Shape& shape = GetParam();
  {
    for (const std::string& name : ui::StagedScreenNames()) {
      SCOPED_TRACE(std::string(shape.name) + " " + name);
      SaveMeManager::ResetSaveMeForNewRun();
      engine::Engine e{testing_support::TestOptions()};
      e.screen().width = shape.width;
      e.screen().height = shape.height;
      e.Service<common::Strings>().Load(e.resources(), "English");
      app::Options o;
      o.screen = name;
      app::BuildPlayScene(e, o);
      ASSERT_TRUE(engine::ui::StageScreen(e, name));
      testing_support::Frames(e, 120);
      // "Screen/moment" stages a moment of that screen.
      UIBaseScreen* screen = UIScreenController::Instance()->GetScreenFromCache(name.substr(0, name.find('/')));
      ASSERT_NE(screen, nullptr);
      for (const std::string& problem : Overflows(*screen, name)) ADD_FAILURE() << shape.name << " " << problem;
      for (const std::string& problem : OverlappingButtons(*screen, name)) ADD_FAILURE() << shape.name << " " << problem;
      if (name == "IngameUI") {
        // The two corner groups of the HUD (pause and coins; score and multiplier) never meet.
        engine::Transform* left = screen->transform()->FindDeep("TopLeft");
        engine::Transform* right = screen->transform()->FindDeep("TopRight");
        ASSERT_TRUE(left && right);
        auto rootBounds = [](engine::Transform* t) {
          engine::ui::Rect box{engine::Vec2(1e9f), engine::Vec2(-1e9f)};
          for (engine::ui::Widget* w : t->gameObject()->GetComponentsInChildren<engine::ui::Widget>(false))
            if (w->IsShown() && w->kind() != engine::ui::WidgetKind::None) box.Encapsulate(w->RootRect());
          return box;
        };
        engine::ui::Rect a = rootBounds(left), b = rootBounds(right);
        EXPECT_LT(a.max.x, b.min.x) << "the coin counter runs under the score box";
      }
    }
  }
}
