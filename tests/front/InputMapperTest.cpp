/*
 * Feeds hand-built SDL events to an InputMapper and checks what reaches the engine's input:
 * touches, tilt and the back key. Key and button swipes wait in the mapper until BeginFrame plays
 * them as touches over several frames, so those tests read them through Drain. The other events
 * take effect inside Handle and are read back at once. No engine frame runs here, so a test calls
 * EndFrame itself wherever one input frame must be over before the next event.
 */
#include "front/InputMapper.h"

#include "engine/Engine.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace front;

namespace {

// The mapper holds on to the engine it is built with, so the engine has to stay declared before
// it.
struct InputMapperFixture : ::testing::Test {
  engine::Engine engine{{RUNNER_RESOURCE_DIR, "", 1}};
  InputMapper mapper{engine};
  void SetUp() override {
    // The expected numbers below rest on this 1000 by 500 screen: a swipe is 500 / 5 = 100 long,
    // and y is flipped against 500.
    engine.screen().width = 1000;
    engine.screen().height = 500;
  }
  void Key(SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    mapper.Handle(e);
  }
  void Button(Uint8 b, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = b;
    mapper.Handle(e);
  }
  void Axis(Uint8 axis, float v) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    // Maps -1..1 onto SDL's signed 16-bit range, so 0.5 is sent as 16383. A value outside -1..1
    // would not fit in a Sint16.
    e.caxis.value = static_cast<Sint16>(v * 32767.0f);
    mapper.Handle(e);
  }
  // Plays the queued synthetic touches and returns the drag of each swipe.
  std::vector<engine::Vec2> Drain() {
    std::vector<engine::Vec2> out;
    // Kept outside the loop because a swipe begins and ends in different frames. One start is
    // enough as long as swipes play one after another.
    engine::Vec2 start{0.0f};
    // Runs until the queue is empty and the last finger is up. The limit of 40 frames makes a
    // swipe that never ends fail the test instead of hanging it.
    for (int frame = 0; frame < 40 && (mapper.pendingSwipes() > 0 || engine.input().touchCount() > 0); ++frame) {
      mapper.BeginFrame();
      for (const engine::Touch& t : engine.input().touches()) {
        if (t.phase == engine::TouchPhase::Began) start = t.position;
        if (t.phase == engine::TouchPhase::Ended) out.push_back(t.position - start);
      }
      // Comes after the touches are read, so Began and Ended are seen in the frame that carries
      // them.
      engine.input().EndFrame();
    }
    return out;
  }
};

}  // namespace

TEST_F(InputMapperFixture, ArrowsAndWasdBecomeSwipes) {
  struct Case {
    SDL_Keycode key;
    engine::Vec2 direction;
  } cases[] = {{SDLK_LEFT, {-1, 0}}, {SDLK_a, {-1, 0}}, {SDLK_RIGHT, {1, 0}}, {SDLK_d, {1, 0}},
               {SDLK_UP, {0, 1}},    {SDLK_w, {0, 1}},  {SDLK_DOWN, {0, -1}}, {SDLK_s, {0, -1}}};
  for (const Case& c : cases) {
    Key(c.key, true);
    // The release must add nothing: press and release together are expected to give one swipe.
    Key(c.key, false);
    std::vector<engine::Vec2> swipes = Drain();
    ASSERT_EQ(swipes.size(), 1u) << c.key;
    // A fifth of the screen's height, along the key's direction.
    EXPECT_EQ(swipes[0], c.direction * 100.0f) << c.key;
  }
  // Two quick keys make two separate swipes, one after the other.
  Key(SDLK_LEFT, true);
  Key(SDLK_UP, true);
  EXPECT_EQ(Drain().size(), 2u);
}

TEST_F(InputMapperFixture, GamepadButtonsAndStickMakeTheSameSwipes) {
  Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  Button(SDL_CONTROLLER_BUTTON_A);
  Button(SDL_CONTROLLER_BUTTON_B);
  Button(SDL_CONTROLLER_BUTTON_Y);
  Button(SDL_CONTROLLER_BUTTON_A, false);  // releases make nothing
  std::vector<engine::Vec2> s = Drain();
  // The order of the presses is kept: d-pad left goes left, A up, B down and Y right.
  ASSERT_EQ(s.size(), 4u);
  EXPECT_LT(s[0].x, 0.0f);
  EXPECT_GT(s[1].y, 0.0f);
  EXPECT_LT(s[2].y, 0.0f);
  EXPECT_GT(s[3].x, 0.0f);
  // The stick fires once when pushed and again only after coming back.
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 0.9f);
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
  // Easing back to 0.5 is not a return to the centre, so the three readings 0.9, 1.0 and 0.5 make
  // a single swipe.
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 0.5f);
  EXPECT_EQ(Drain().size(), 1u);
  // At 0.1 the stick counts as back, which lets the push to -0.8 make a new swipe.
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 0.1f);
  Axis(SDL_CONTROLLER_AXIS_LEFTX, -0.8f);
  s = Drain();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_LT(s[0].x, 0.0f);
  // The x axis is still held at -0.8 here. Moving y must give only the upward swipe and not repeat
  // the left one.
  Axis(SDL_CONTROLLER_AXIS_LEFTY, -0.9f);  // pushed up: SDL's y grows downward
  s = Drain();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_GT(s[0].y, 0.0f);
}

TEST_F(InputMapperFixture, TiltComesFromKeysStickOrAccelerometer) {
  Key(SDLK_q, true);
  EXPECT_FLOAT_EQ(engine.input().acceleration().x, -0.5f);  // a clear left lean
  Key(SDLK_q, false);
  EXPECT_FLOAT_EQ(engine.input().acceleration().x, 0.0f);
  Key(SDLK_e, true);
  EXPECT_GT(engine.input().acceleration().x, 0.1f);
  Key(SDLK_e, false);
  Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  EXPECT_FLOAT_EQ(engine.input().acceleration().x, -0.5f);
  Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
  EXPECT_EQ(mapper.pendingSwipes(), 0u);  // a shoulder tilts, it does not swipe
  Axis(SDL_CONTROLLER_AXIS_RIGHTX, -1.0f);
  EXPECT_LT(engine.input().acceleration().x, -0.1f);
  EXPECT_GT(engine.input().acceleration().x, -1.0f);  // the game reads -1 < a < -0.1
  // Centres the stick first, so a leftover tilt cannot mix with the sensor reading below.
  Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0.0f);
  SDL_Event e{};
  e.type = SDL_SENSORUPDATE;
  // A phone upright and tipped right: SDL's gravity reaction is up (+y) and to the left.
  e.sensor.data[0] = -0.3f * SDL_STANDARD_GRAVITY;
  e.sensor.data[1] = 0.95f * SDL_STANDARD_GRAVITY;
  e.sensor.data[2] = 0.0f;
  mapper.Handle(e);
  // The reading is divided by standard gravity and its sign is turned: -0.3 g on SDL's x becomes
  // 0.3, and 0.95 g on y becomes -0.95.
  EXPECT_NEAR(engine.input().acceleration().x, 0.3f, 1e-5);
  EXPECT_NEAR(engine.input().acceleration().y, -0.95f, 1e-5);
  Key(SDLK_q, true);  // a held key still wins over the sensor
  EXPECT_FLOAT_EQ(engine.input().acceleration().x, -0.5f);
}

TEST_F(InputMapperFixture, EscapeAndTheGamepadBackAreTheBackKey) {
  Key(SDLK_ESCAPE, true);
  EXPECT_TRUE(engine.input().backKeyDown());
  // Ends the frame so that the Escape press cannot pass for the gamepad press checked further
  // down.
  engine.input().EndFrame();
  Key(SDLK_ESCAPE, false);
  engine.input().EndFrame();
  Button(SDL_CONTROLLER_BUTTON_BACK);
  EXPECT_TRUE(engine.input().backKeyDown());
}

TEST_F(InputMapperFixture, MouseDragIsATouchAndFocusLossLetsGo) {
  std::vector<bool> focus;
  auto sub = engine.onApplicationFocus.Add([&](bool f) { focus.push_back(f); });
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  // SDL counts y from the top, so 400 on a screen 500 high becomes 500 - 400 = 100.
  e.button.y = 400;
  mapper.Handle(e);
  ASSERT_EQ(engine.input().touchCount(), 1);
  EXPECT_EQ(engine.input().GetTouch(0).position, engine::Vec2(100, 100));  // y from the bottom
  // Closes the frame in which the touch began, so the motion below shows up as Moved.
  engine.input().EndFrame();
  e = {};
  e.type = SDL_MOUSEMOTION;
  // The motion event itself says the left button is held, which is what makes it a drag.
  e.motion.state = SDL_BUTTON_LMASK;
  e.motion.x = 300;
  e.motion.y = 400;
  mapper.Handle(e);
  EXPECT_EQ(engine.input().GetTouch(0).phase, engine::TouchPhase::Moved);
  e = {};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  mapper.Handle(e);
  mapper.Handle(e);  // repeated losses raise the signal once
  EXPECT_EQ(engine.input().GetTouch(0).phase, engine::TouchPhase::Canceled);
  EXPECT_FALSE(mapper.focused());
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  mapper.Handle(e);
  EXPECT_EQ(focus, (std::vector<bool>{false, true}));
  e = {};
  e.type = SDL_QUIT;
  // A quit request is told to the caller through Handle's return value.
  EXPECT_FALSE(mapper.Handle(e));
}

// What SDL hands the game on a phone, fed here as SDL's own events.
TEST_F(InputMapperFixture, PhoneFingersBackKeyAndGoingToTheBackground) {
  auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;  // SDL gives fingers in 0..1 of the window, y down
    e.tfinger.y = y;
    mapper.Handle(e);
  };
  finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f);
  finger(SDL_FINGERDOWN, 8, 0.75f, 0.875f);
  ASSERT_EQ(engine.input().touchCount(), 2);
  // The fractions are scaled by the screen and y is flipped: 0.25 * 1000 = 250 and (1 - 0.25) *
  // 500 = 375. For the second finger (1 - 0.875) * 500 = 62.5.
  EXPECT_EQ(engine.input().GetTouch(0).position, engine::Vec2(250, 375));
  EXPECT_EQ(engine.input().GetTouch(1).position, engine::Vec2(750, 62.5f));
  EXPECT_NE(engine.input().GetTouch(0).fingerId, engine.input().GetTouch(1).fingerId);
  engine.input().EndFrame();
  finger(SDL_FINGERUP, 7, 0.3f, 0.25f);
  EXPECT_EQ(engine.input().GetTouch(0).phase, engine::TouchPhase::Ended);
  // Finger 8 sent no event in this frame, yet it must stay in the list as a resting touch.
  EXPECT_EQ(engine.input().GetTouch(1).phase, engine::TouchPhase::Stationary);
  engine.input().EndFrame();

  Key(SDLK_AC_BACK, true);
  EXPECT_TRUE(engine.input().backKeyDown());

  std::vector<bool> paused;
  auto sub = engine.onApplicationPause.Add([&](bool p) { paused.push_back(p); });
  SDL_Event e{};
  e.type = SDL_APP_WILLENTERBACKGROUND;
  mapper.Handle(e);
  e.type = SDL_APP_DIDENTERFOREGROUND;
  mapper.Handle(e);
  EXPECT_EQ(paused, (std::vector<bool>{true, false}));
}
