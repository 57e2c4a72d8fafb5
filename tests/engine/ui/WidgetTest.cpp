/*
 * Checks where widgets end up and in what order they are drawn: screen mapping, pivots, inherited
 * alpha, depth, tables, anchors and label layout. In most tests the placing call, such as
 * Reposition or Apply, is made directly and the result is read at once without a frame. The y axis
 * points up throughout, so lower rows have smaller y, and a child's position is relative to its
 * parent.
 */
#include "UiTestSupport.h"

#include "engine/ui/Anchor.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Table.h"
#include "engine/ui/TouchArea.h"

using namespace engine::ui;
using engine::Vec2;

TEST_F(UiFixture, RootMapsScreenPixelsToCentredUnits) {
  root->manualHeight = 360;  // half the window: two pixels per unit
  EXPECT_FLOAT_EQ(root->pixelsPerUnit(), 2.0f);
  EXPECT_EQ(root->sizeInUnits(), Vec2(640, 360));
  EXPECT_EQ(root->ScreenToUi({640, 360}), Vec2(0, 0));
  // Screen pixels start at the bottom left, so both axes run the same way as the units and only
  // the origin and the scale change.
  EXPECT_EQ(root->ScreenToUi({0, 0}), Vec2(-320, -180));
  EXPECT_EQ(root->UiToScreen({320, 180}), Vec2(1280, 720));
}

TEST_F(UiFixture, PivotPlacesTheRectangle) {
  struct Case {
    Pivot pivot;
    Vec2 min;
  } cases[] = {{Pivot::TopLeft, {0, -50}}, {Pivot::Center, {-50, -25}}, {Pivot::BottomRight, {-100, 0}}, {Pivot::Top, {-50, -50}}};
  auto* w = Add<Widget>("w", {0, 0}, {100, 50});
  // The pivot is the point of the rectangle that sits on the widget's origin. With TopLeft, a 100
  // by 50 rectangle extends right and down, x from 0 to 100 and y from -50 to 0, so its minimum is
  // (0, -50).
  for (const Case& c : cases) {
    w->pivot = c.pivot;
    EXPECT_EQ(w->LocalRect().min, c.min) << static_cast<int>(c.pivot);
    EXPECT_EQ(w->LocalRect().Size(), Vec2(100, 50));
  }
}

TEST_F(UiFixture, AlphaMultipliesDownTheTreeAndHidesAtZero) {
  auto* parent = Add<Widget>("parent", {0, 0}, {10, 10});
  auto* child = Add<Sprite>("child", {0, 0}, {10, 10}, parent->transform());
  parent->alpha = 0.5f;
  child->alpha = 0.5f;
  EXPECT_FLOAT_EQ(child->FinalAlpha(), 0.25f);
  auto list = root->DrawList();
  // The plain parent widget has an entry of its own, so the child is the second one.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_FLOAT_EQ(list[1].alpha, 0.25f);
  // The child keeps its own alpha of 0.5; the product with the parent's zero is what hides it and
  // drops both entries.
  parent->alpha = 0.0f;
  EXPECT_TRUE(root->DrawList().empty());
  EXPECT_FALSE(child->IsShown());
}

TEST_F(UiFixture, DrawOrderFollowsDepthThenTreeAndPanelsFormLayers) {
  auto* screen = Add<Sprite>("screenSprite", {0, 0}, {10, 10});
  screen->depth = 50;
  auto* popup = Add<Panel>("popup", {0, 0}, {100, 100});
  popup->depth = 100;
  popup->color.a = 1.0f;
  auto* label = Add<Sprite>("popupLabel", {0, 0}, {10, 10}, popup->transform());
  label->depth = 2;
  // Created after the label but with a lower depth, so it shows that depth is compared before the
  // order in the tree.
  auto* buttonBack = Add<Panel>("buttonBack", {0, 0}, {10, 10}, popup->transform());
  buttonBack->depth = 1;
  buttonBack->color.a = 1.0f;
  auto* hidden = Add<Sprite>("inactive", {0, 0}, {10, 10}, popup->transform());
  hidden->gameObject()->SetActive(false);
  std::vector<std::string> names;
  for (const DrawEntry& e : root->DrawList()) names.push_back(e.widget->gameObject()->name());
  // The screen's sprite (depth 50) stays under the popup (depth 100) as a
  // whole; inside the popup the button's background (1) is under the label (2).
  EXPECT_EQ(names, (std::vector<std::string>{"screenSprite", "popup", "buttonBack", "popupLabel"}));
  // The object itself is included: the popup's own 100 wins over the 2 and 1 of its children.
  EXPECT_EQ(Widget::HighestDepth(*popup->gameObject()), 100);
  // The shift reaches the whole tree under the popup, so the label goes from 2 to 12 and the order
  // inside stays the same.
  Widget::AddDepth(*popup->gameObject(), 10);
  EXPECT_EQ(label->depth, 12);
}

TEST_F(UiFixture, TableOrdersRowsByNameTopToBottom) {
  auto* table = Add<Table>("table", {0, 0}, {0, 0});
  table->padding = {0, 5};
  // Created out of order on purpose, so that sorting by name is what puts "000" first.
  for (const char* name : {"002", "000", "001"}) {
    auto* row = Add<Widget>(name, {0, 0}, {200, 40}, table->transform());
    row->pivot = Pivot::TopLeft;
    // A label in the row must count by its printed size, not a default one.
    auto* l = Add<Label>("text", {10, -20}, {0, 0}, row->transform());
    l->pivot = Pivot::Left;
    l->SetText(name);
    l->fontSize = 20;
  }
  // By name this would come second, right after "000". If the inactive row were counted, the two
  // below it would be pushed down by another 50.
  auto* off = Add<Widget>("0000", {0, 0}, {200, 40}, table->transform());
  off->gameObject()->SetActive(false);
  table->Reposition();
  auto order = table->OrderedChildren();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0]->gameObject()->name(), "000");
  EXPECT_EQ(order[2]->gameObject()->name(), "002");
  // Each row is 40 tall with 5 above and below: 50 apart.
  EXPECT_FLOAT_EQ(order[0]->localPosition().y, -5.0f);
  EXPECT_FLOAT_EQ(order[1]->localPosition().y, -55.0f);
  EXPECT_FLOAT_EQ(order[2]->localPosition().y, -105.0f);
}

TEST_F(UiFixture, TableWithColumnsFillsRowsLeftToRight) {
  auto* table = Add<Table>("table", {0, 0}, {0, 0});
  table->columns = 2;
  for (const char* name : {"a", "b", "c"}) Add<Widget>(name, {0, 0}, {30, 20}, table->transform())->pivot = Pivot::Center;
  table->Reposition();
  auto kids = table->OrderedChildren();
  // With a centre pivot the position is the middle of the 30 by 20 cell: (15, -10) for the first,
  // one cell to the right for the second. The third wraps, since there are two columns, and lies
  // 20 lower.
  EXPECT_EQ(Vec2(kids[0]->localPosition()), Vec2(15, -10));
  EXPECT_EQ(Vec2(kids[1]->localPosition()), Vec2(45, -10));
  EXPECT_EQ(Vec2(kids[2]->localPosition()), Vec2(15, -30));
}

TEST_F(UiFixture, AnchorsFollowTheScreenEdges) {
  auto* w = Add<Widget>("corner", {0, 0}, {10, 10});
  auto* a = w->gameObject()->AddComponent<Anchor>();
  a->side = Pivot::TopRight;
  a->offset = {-20, -30};
  root->ApplyAnchors();
  // Half the 1280 by 720 screen puts the corner at (640, 360), and the offset is added to that.
  EXPECT_EQ(w->position(), Vec2(620, 330));
  engine.screen().width = 720;  // a portrait phone
  engine.screen().height = 1280;
  root->ApplyAnchors();
  // The height stays 720 units, so 1280 pixels make 16/9 of a pixel per unit and the 720 pixels of
  // width become 405 units. Half of that is 202.5.
  EXPECT_NEAR(w->position().x, 202.5f - 20.0f, 1e-3);
  EXPECT_NEAR(w->position().y, 360.0f - 30.0f, 1e-3);
}

// The anchor remembers its root: moving the node to another root, a nearer
// root coming in between, and the remembered root going away must each be
// seen at the next placement.
TEST_F(UiFixture, AnAnchorAlwaysPlacesByTheNearestRootAboveIt) {
  auto* w = Add<Widget>("corner", {0, 0}, {10, 10});
  auto* a = w->gameObject()->AddComponent<Anchor>();
  a->side = Pivot::TopRight;
  a->Apply();
  EXPECT_EQ(w->position(), Vec2(640, 360));

  auto* other = engine.scene().CreateObject("Other Root")->AddComponent<Root>();
  other->manualHeight = 360;  // 640 x 360 units
  w->transform()->SetParent(other->transform(), false);
  a->Apply();
  EXPECT_EQ(w->position(), Vec2(320, 180)) << "moved to another root";

  engine::GameObject* middle = engine.scene().CreateObject("Middle", other->transform());
  w->transform()->SetParent(middle->transform(), false);
  // The widget's own parent does not change at this step. An anchor that watched only its parent
  // would go on using the farther root.
  auto* nearer = middle->AddComponent<Root>();
  nearer->manualHeight = 180;  // 320 x 180 units
  a->Apply();
  EXPECT_EQ(w->position(), Vec2(160, 90)) << "a nearer root came in between";

  // Only the root component is destroyed. The Middle object stays as the widget's parent, and the
  // anchor has to look past it to the root above.
  engine.scene().Destroy(nearer);
  engine.Frame(1.0 / 60);  // the root goes at the end of the frame
  a->Apply();
  EXPECT_EQ(w->position(), Vec2(320, 180)) << "the nearer root is gone";
}

TEST_F(UiFixture, LabelsLayOutWrapAndShrink) {
  auto* l = Add<Label>("label", {0, 0}, {0, 0});
  l->fontSize = 40;
  l->SetText("000000");
  Vec2 six = l->printedSize();
  EXPECT_GT(six.x, 100.0f);
  EXPECT_GT(six.y, 30.0f);
  l->SetText("000");
  // Digits of equal width make this exact up to rounding: half as many zeros, half the width.
  EXPECT_NEAR(l->printedSize().x, six.x / 2.0f, 1.0f);
  EXPECT_EQ(l->layout()->glyphs.size(), 3u);
  l->SetText("one two three four");
  l->maxWidth = 120;
  EXPECT_GT(l->layout()->lines, 1);
  EXPECT_LE(l->printedSize().x, 120.0f);
  // The same width limit now scales the text down onto one line instead of wrapping it, which is
  // why the layout scale falls below 1.
  l->shrinkToFit = true;
  EXPECT_EQ(l->layout()->lines, 1);
  EXPECT_LE(l->printedSize().x, 120.5f);
  EXPECT_LT(l->layoutScale(), 1.0f);
  // Empty text still has a layout, one without glyphs. A null layout is what a missing font gives.
  l->SetText("");
  l->shrinkToFit = false;
  EXPECT_EQ(l->layout()->glyphs.size(), 0u);
}

TEST_F(UiFixture, LabelWithoutItsFontShowsNothingAndLogsOnce) {
  engine::LogCapture log;
  auto* l = Add<Label>("label", {0, 0}, {0, 0});
  l->fontName = "NoSuchFont";
  l->SetText("hi");
  EXPECT_EQ(l->layout(), nullptr);
  EXPECT_EQ(l->printedSize(), Vec2(0.0f));
  // A second label asks for the same missing font, so the single error counted below holds across
  // labels, not just for repeated calls on one.
  auto* l2 = Add<Label>("label2", {0, 0}, {0, 0});
  l2->fontName = "NoSuchFont";
  l2->layout();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}
