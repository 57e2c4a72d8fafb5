/*
 * Drives buttons, scroll views, toggles, sliders and tweens through whole engine frames, as a
 * player's finger would. A touch is given in screen pixels, converted from UI points by the root,
 * and shows its effect once the next frame has run, so the tests alternate input and frames before
 * they read a widget or an event count. Frames are 1/60 s long, which makes a frame count a
 * duration: 30 frames are half a second.
 */
#include "UiTestSupport.h"

#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TouchArea.h"
#include "engine/ui/Tween.h"

using namespace engine::ui;
using engine::Vec2;

namespace {

// The handlers capture this object's address, so it must stay where it is, neither copied nor
// moved, once Watch has run.
struct Counts {
  int press = 0, release = 0, click = 0;
  engine::SubscriptionSet subs;
  void Watch(TouchArea* a) {
    subs += a->onPress.Add([this] { ++press; });
    subs += a->onRelease.Add([this] { ++release; });
    subs += a->onClick.Add([this] { ++click; });
  }
};

}  // namespace

TEST_F(UiFixture, ButtonClicksOnlyWhenReleasedOverIt) {
  auto* b = Add<Button>("button", {100, 0}, {80, 40});
  Counts c;
  c.Watch(b);
  Tap({100, 0});
  EXPECT_EQ(c.press, 1);
  EXPECT_EQ(c.click, 1);
  // Pressed, then the finger slides off before lifting: no click.
  engine::Vec2 on = root->UiToScreen({100, 0}), off = root->UiToScreen({300, 0});
  engine.input().TouchDown(1, on);
  engine.Frame(1.0 / 60);
  EXPECT_TRUE(b->isPressed());
  EXPECT_LT(b->transform()->localScale().x, 1.0f);  // dips while held
  // The button covers x from 60 to 140, so 300 is well off it.
  engine.input().TouchMove(1, off);
  engine.Frame(1.0 / 60);
  engine.input().TouchUp(1, off);
  engine.Frame(1.0 / 60);
  // The tap gave one release and the slide gave the other: a release is reported even where the
  // click is withheld.
  EXPECT_EQ(c.release, 2);
  EXPECT_EQ(c.click, 1);
  EXPECT_FLOAT_EQ(b->transform()->localScale().x, 1.0f);
  // A tap beside it, and a tap on it while not interactable, do nothing.
  Tap({0, 0});
  b->interactable = false;
  Tap({100, 0});
  EXPECT_EQ(c.press, 2);
}

TEST_F(UiFixture, ATapQuickerThanAFrameStillClicks) {
  auto* b = Add<Button>("button", {0, 0}, {80, 40});
  Counts c;
  c.Watch(b);
  engine::Vec2 p = root->UiToScreen({0, 0});
  // Both events arrive before a single frame. Input that kept just the latest state of the finger
  // would see nothing pressed and lose the tap.
  engine.input().TouchDown(1, p);
  engine.input().TouchUp(1, p);
  engine.Frame(1.0 / 60);
  EXPECT_EQ(c.click, 1);
}

TEST_F(UiFixture, TopmostAreaTakesTheTouch) {
  auto* under = Add<Button>("under", {0, 0}, {200, 200});
  auto* over = Add<Button>("over", {0, 0}, {50, 50});
  over->depth = 5;
  under->depth = 1;
  Counts cu, co;
  cu.Watch(under);
  co.Watch(over);
  // The first tap lies in both buttons, and depth 5 beats depth 1. The second, at (80, 80), is
  // outside the small one, which ends at 25, but inside the large one, which reaches 100.
  Tap({0, 0});
  Tap({80, 80});
  EXPECT_EQ(co.click, 1);
  EXPECT_EQ(cu.click, 1);
  over->gameObject()->SetActive(false);
  Tap({0, 0});
  EXPECT_EQ(cu.click, 2);
}

TEST_F(UiFixture, DraggingInAScrollViewCancelsTheButtonPastTheThreshold) {
  auto* view = Add<ScrollView>("view", {0, 0}, {300, 200});
  auto* row = Add<Button>("row", {0, 80}, {280, 60}, view->transform());
  // The eight rows sit 70 apart from y 80 down to -410, far more than the 200 units of the view,
  // so there is content to scroll.
  for (int i = 1; i < 8; ++i) Add<Sprite>("filler", {0, 80.0f - 70.0f * static_cast<float>(i)}, {280, 60}, view->transform());
  Counts c;
  c.Watch(row);
  // The threshold is a static member, shared by every root, and keeps this value after the test.
  // With one pixel to a unit, the moves of 20 and 60 below fall on either side of it.
  Root::dragThreshold = 30.0f;
  Vec2 start = root->UiToScreen({0, 80});
  // Under the threshold: still a tap on the row.
  engine.input().TouchDown(1, start);
  engine.Frame(1.0 / 60);
  engine.input().TouchMove(1, start + Vec2(0, 20));
  engine.Frame(1.0 / 60);
  engine.input().TouchUp(1, start + Vec2(0, 20));
  engine.Frame(1.0 / 60);
  EXPECT_EQ(c.click, 1);
  EXPECT_FALSE(view->isDragging());
  // Past it: a scroll, no click, the content follows the finger.
  float before = row->position().y;
  engine.input().TouchDown(1, start);
  engine.Frame(1.0 / 60);
  engine.input().TouchMove(1, start + Vec2(0, 60));
  engine.Frame(1.0 / 60);
  EXPECT_TRUE(view->isDragging());
  // Crossing the threshold takes the touch from the button while the finger is still down, which
  // is why lifting it later gives no click.
  EXPECT_FALSE(row->isPressed());
  // The content moves the full 60, not just the 30 beyond the threshold.
  EXPECT_NEAR(row->position().y, before + 60.0f, 1.0f);
  engine.input().TouchUp(1, start + Vec2(0, 60));
  engine.Frame(1.0 / 60);
  EXPECT_EQ(c.click, 1);
  EXPECT_FALSE(view->isDragging());
  EXPECT_GT(row->position().y, before + 60.0f);  // let go, it coasts on
}

TEST_F(UiFixture, ScrollViewSpringsBackInsideItsBounds) {
  auto* view = Add<ScrollView>("view", {0, 0}, {300, 200});
  for (int i = 0; i < 6; ++i) Add<Sprite>("row", {0, 70.0f - 60.0f * static_cast<float>(i)}, {280, 60}, view->transform());
  // The six rows span y from 100 down to -260. At rest the top row's edge meets the view's own top
  // at 100, so no correction is needed.
  view->ResetPosition();
  EXPECT_EQ(view->RestrictionOffset(), Vec2(0.0f));
  // The offset is the move that would bring the content back: pulled down by 100, it has to go up
  // by 100.
  view->MoveContent({0, -100});  // pulled down past the top
  EXPECT_GT(view->RestrictionOffset().y, 99.0f);
  for (int i = 0; i < 120; ++i) engine.Frame(1.0 / 60);
  EXPECT_NEAR(view->RestrictionOffset().y, 0.0f, 0.5f);
  // Scrolled past the bottom, it comes back up to end at the view's bottom.
  view->MoveContent({0, 400});
  // The bottom edge went from about -260 to 140 while the view ends at -100, so the way back is
  // about 240 down, hence the negative sign.
  EXPECT_LT(view->RestrictionOffset().y, -100.0f);
  engine.time().SetTimeScale(0.0f);  // menus scroll while the game is paused
  for (int i = 0; i < 120; ++i) engine.Frame(1.0 / 60);
  EXPECT_NEAR(view->RestrictionOffset().y, 0.0f, 0.5f);
}

TEST_F(UiFixture, TogglesFlipAndGroupsActAsRadioButtons) {
  auto* a = Add<Toggle>("a", {-100, 0}, {50, 50});
  auto* b = Add<Toggle>("b", {100, 0}, {50, 50});
  auto* check = engine.scene().CreateObject("Checkmark", a->transform());
  int changes = 0;
  auto sub = a->onChange.Add([&](bool) { ++changes; });
  // The checkmark is created after its toggle, so a frame runs before it is expected to be off to
  // match the toggle's value.
  engine.Frame(1.0 / 60);
  EXPECT_FALSE(check->activeSelf());
  Tap({-100, 0});
  EXPECT_TRUE(a->value());
  EXPECT_TRUE(check->activeSelf());
  Tap({-100, 0});
  EXPECT_FALSE(a->value());
  EXPECT_EQ(changes, 2);
  // Sharing a group number links the two: a is switched on first, and choosing b has to switch it
  // off without a tap of its own.
  a->group = b->group = 3;
  Tap({-100, 0});
  Tap({100, 0});
  EXPECT_FALSE(a->value());
  EXPECT_TRUE(b->value());
  Tap({100, 0});  // tapping the chosen one keeps it chosen
  EXPECT_TRUE(b->value());
}

TEST_F(UiFixture, SliderFollowsTheFingerAndSnapsToSteps) {
  auto* s = Add<Slider>("slider", {0, 0}, {200, 20});
  auto* fg = Add<Sprite>("Foreground", {0, 0}, {200, 20}, s->transform());
  float last = -1.0f;
  auto sub = s->onChange.Add([&](float v) { last = v; });
  engine::Vec2 p = root->UiToScreen({-50, 0});  // a quarter along
  engine.input().TouchDown(1, p);
  engine.Frame(1.0 / 60);
  EXPECT_NEAR(s->value(), 0.25f, 1e-3);
  // The track ends at 100, so this point is far past it. The slider keeps the touch it started
  // with, and the value stops at 1.
  engine.input().TouchMove(1, root->UiToScreen({500, 0}));
  engine.Frame(1.0 / 60);
  EXPECT_FLOAT_EQ(s->value(), 1.0f);
  EXPECT_FLOAT_EQ(last, 1.0f);
  // The slider sets both the amount and the fill direction of its Foreground child, neither of
  // which the test set itself.
  EXPECT_FLOAT_EQ(fg->fillAmount, 1.0f);
  EXPECT_EQ(fg->fill, FillType::Horizontal);
  engine.input().TouchUp(1, root->UiToScreen({500, 0}));
  engine.Frame(1.0 / 60);
  s->numberOfSteps = 5;
  // The steps count the stops, both ends included: five of them are 0, 0.25, 0.5, 0.75 and 1, and
  // 0.3 is nearest to 0.25. Five intervals would have given 0.2 or 0.4.
  s->SetValue(0.3f);
  EXPECT_FLOAT_EQ(s->value(), 0.25f);
}

TEST_F(UiFixture, TweensRunOnGameOrRealTime) {
  auto* game = Add<Widget>("game", {0, 0}, {10, 10});
  auto* real = Add<Widget>("real", {0, 0}, {10, 10});
  // The tween starts from the alpha the widget has now, 1, and heads for 0. The extra argument on
  // the second one makes it run on real time.
  Tween* tg = Tween::Begin(*game->gameObject(), TweenProperty::Alpha, 1.0f, {0, 0, 0, 0});
  Tween* tr = Tween::Begin(*real->gameObject(), TweenProperty::Alpha, 1.0f, {0, 0, 0, 0}, true);
  int finished = 0;
  auto sub = tr->onFinished.Add([&] { ++finished; });
  engine.time().SetTimeScale(0.0f);
  // 30 frames are half of the one-second tween, so the real-time widget should be about half
  // faded.
  for (int i = 0; i < 30; ++i) engine.Frame(1.0 / 60);
  EXPECT_FLOAT_EQ(game->alpha, 1.0f);  // paused game time: no progress
  EXPECT_NEAR(real->alpha, 0.5f, 0.05f);
  EXPECT_TRUE(tg->isPlaying());
  // The total is now 70 frames where 60 are enough. The surplus checks that the finish is reported
  // once and not again on later frames.
  for (int i = 0; i < 40; ++i) engine.Frame(1.0 / 60);
  EXPECT_FLOAT_EQ(real->alpha, 0.0f);
  EXPECT_EQ(finished, 1);
  engine.time().SetTimeScale(1.0f);
  for (int i = 0; i < 70; ++i) engine.Frame(1.0 / 60);
  EXPECT_FLOAT_EQ(game->alpha, 0.0f);
}

TEST_F(UiFixture, TweenStylesAndCurves) {
  auto* w = Add<Widget>("w", {0, 0}, {10, 10});
  Tween* t = w->gameObject()->AddComponent<Tween>();
  t->property = TweenProperty::Position;
  t->from = {0, 0, 0, 0};
  t->to = {100, 0, 0, 0};
  t->duration = 1.0f;
  t->style = TweenStyle::PingPong;
  t->PlayForward();
  for (int i = 0; i < 90; ++i) engine.Frame(1.0 / 60);  // 1.5 s: halfway back
  EXPECT_NEAR(w->position().x, 50.0f, 2.0f);
  EXPECT_TRUE(t->isPlaying());
  t->style = TweenStyle::Once;
  t->delay = 0.5f;
  // Reversing with the Once style starts at the far end straight away: x goes from about 50 to 100
  // inside this call, before any frame and in spite of the delay.
  t->PlayReverse();
  EXPECT_FLOAT_EQ(w->position().x, 100.0f);
  // 24 frames are 0.4 s of the 0.5 s delay.
  for (int i = 0; i < 24; ++i) engine.Frame(1.0 / 60);  // still waiting out the delay
  EXPECT_FLOAT_EQ(w->position().x, 100.0f);
  // 124 frames in all, a little over 2 s, cover the 0.5 s delay and the 1 s run.
  for (int i = 0; i < 100; ++i) engine.Frame(1.0 / 60);
  EXPECT_FLOAT_EQ(w->position().x, 0.0f);
  EXPECT_FALSE(t->isPlaying());
  EXPECT_FLOAT_EQ(EvaluateCurve(TweenCurve::EaseInOut, 0.5f), 0.5f);
  EXPECT_GT(EvaluateCurve(TweenCurve::Overshoot, 0.8f), 1.0f);
  // These curves may bend or overshoot in between, but they must begin at 0 and end at 1, or a
  // tween would miss its from and to values.
  for (TweenCurve c : {TweenCurve::Linear, TweenCurve::EaseIn, TweenCurve::EaseOut, TweenCurve::Overshoot, TweenCurve::Bounce}) {
    EXPECT_NEAR(EvaluateCurve(c, 0.0f), 0.0f, 1e-5);
    EXPECT_NEAR(EvaluateCurve(c, 1.0f), 1.0f, 1e-5);
  }
}
