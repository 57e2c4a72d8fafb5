/*
 * Feeds SDL events into the engine's input: Handle takes one event at a time, and BeginFrame runs
 * once per frame. Mouse and finger touches reach the engine at once, while swipes from keys,
 * buttons and the left stick wait in swipes_ until BeginFrame plays them out, one step per call.
 * Tilt sources keep their state in shared members, which UpdateTilt turns into one acceleration.
 * Touch points are in screen pixels with y growing upward, so SDL's y is flipped on the way.
 */
#include "front/InputMapper.h"

#include "engine/Engine.h"

#include <SDL.h>

#include <algorithm>

namespace front {
namespace {

// Matches keycodes, not physical positions, so W, A, S and D follow the letters of the user's
// layout. On false, out is left unset and must not be read.
bool MapKey(SDL_Keycode k, engine::Key& out) {
  switch (k) {
    case SDLK_LEFT: out = engine::Key::Left; return true;
    case SDLK_RIGHT: out = engine::Key::Right; return true;
    case SDLK_UP: out = engine::Key::Up; return true;
    case SDLK_DOWN: out = engine::Key::Down; return true;
    case SDLK_w: out = engine::Key::W; return true;
    case SDLK_a: out = engine::Key::A; return true;
    case SDLK_s: out = engine::Key::S; return true;
    case SDLK_d: out = engine::Key::D; return true;
    case SDLK_q: out = engine::Key::Q; return true;
    case SDLK_e: out = engine::Key::E; return true;
    case SDLK_SPACE: out = engine::Key::Space; return true;
    case SDLK_RETURN: out = engine::Key::Return; return true;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: out = engine::Key::Escape; return true;
    case SDLK_p: out = engine::Key::P; return true;
    case SDLK_m: out = engine::Key::M; return true;
    case SDLK_TAB: out = engine::Key::Tab; return true;
    case SDLK_F1: out = engine::Key::F1; return true;
    case SDLK_F2: out = engine::Key::F2; return true;
    case SDLK_F3: out = engine::Key::F3; return true;
    case SDLK_F4: out = engine::Key::F4; return true;
    case SDLK_F5: out = engine::Key::F5; return true;
    case SDLK_F6: out = engine::Key::F6; return true;
    case SDLK_F7: out = engine::Key::F7; return true;
    default: return false;
  }
}

}  // namespace

// Closes each handle once per successful open. This must run while SDL is still up, because the
// handles belong to it.
InputMapper::~InputMapper() {
  for (void* c : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
  for (void* s : sensors_) SDL_SensorClose(static_cast<SDL_Sensor*>(s));
}

void InputMapper::OpenDevices() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
  for (int i = 0; i < SDL_NumSensors(); ++i) OpenSensor(i);
}

// Takes SDL's device index, which SDL_CONTROLLERDEVICEADDED also carries, not an instance id. SDL
// counts opens, so a pad opened twice is listed twice and closed twice, which balances.
void InputMapper::OpenController(int index) {
  if (!SDL_IsGameController(index)) return;
  if (SDL_GameController* c = SDL_GameControllerOpen(index)) controllers_.push_back(c);
}

void InputMapper::OpenSensor(int index) {
  if (SDL_SensorGetDeviceType(index) != SDL_SENSOR_ACCEL) return;
  if (SDL_Sensor* s = SDL_SensorOpen(index)) sensors_.push_back(s);
}

void InputMapper::Swipe(SwipeDirection d) {
  // A fifth of the screen's height is a clear swipe at any swipe threshold
  // the game sets, yet short enough to read as one flick.
  float s = static_cast<float>(engine_.screen().height) * 0.2f;
  // Left and right use the height too, so at 1920 x 1080 a swipe covers 216 pixels whatever its
  // direction.
  switch (d) {
    case SwipeDirection::Up: QueueSwipe(0, s); break;
    case SwipeDirection::Down: QueueSwipe(0, -s); break;
    case SwipeDirection::Left: QueueSwipe(-s, 0); break;
    case SwipeDirection::Right: QueueSwipe(s, 0); break;
  }
}

bool InputMapper::Handle(const SDL_Event& e) {
  engine::Input& in = engine_.input();
  const engine::Screen& screen = engine_.screen();
  // Mouse coordinates come in window points; on a high-density display the
  // drawable (and so the game's screen) has more pixels than that.
  auto pointScale = [&](Uint32 windowId) {
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    int ww = 0, wh = 0;
    if (w) SDL_GetWindowSize(w, &ww, &wh);
    // A missing or zero-sized window gets a scale of 1, which avoids dividing by zero. An 800 x
    // 600 window on a 1600 x 1200 screen gets 2.
    return ww > 0 && wh > 0 ? engine::Vec2(static_cast<float>(screen.width) / static_cast<float>(ww),
                                           static_cast<float>(screen.height) / static_cast<float>(wh))
                            : engine::Vec2(1.0f);
  };
  auto mousePoint = [&](Uint32 windowId, int x, int y) {
    engine::Vec2 k = pointScale(windowId);
    // With that scale of 2, the point (100, 50) becomes (200, 1100): y is scaled first, then taken
    // from the height 1200, because SDL counts down from the top.
    return engine::Vec2(static_cast<float>(x) * k.x, static_cast<float>(screen.height) - static_cast<float>(y) * k.y);
  };
  auto mouseButton = [](Uint8 b) { return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : 2; };
  switch (e.type) {
    case SDL_QUIT: return false;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && focused_) {
        // The loop walks a copy of the touches, so it stays valid if TouchUp changes the list.
        // Touches end before the engine hears of the loss.
        focused_ = false;
        // A finger can't stay down on a window that lost focus.
        for (const engine::Touch& t : std::vector<engine::Touch>(in.touches())) in.TouchUp(t.fingerId, t.position, true);
        engine_.SetFocus(false);
      }
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !focused_) {
        focused_ = true;
        engine_.SetFocus(true);
      }
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) engine_.SetPaused(true);
      if (e.window.event == SDL_WINDOWEVENT_RESTORED) engine_.SetPaused(false);
      break;
    case SDL_APP_WILLENTERBACKGROUND: engine_.SetPaused(true); break;
    case SDL_APP_DIDENTERFOREGROUND: engine_.SetPaused(false); break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL also makes mouse events out of finger events. Without this check one finger would
      // press twice, as itself and as the mouse.
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      in.SetMousePosition(mousePoint(e.button.windowID, e.button.x, e.button.y));
      in.SetMouseButton(mouseButton(e.button.button), true);
      if (e.button.button == SDL_BUTTON_LEFT) in.TouchDown(kMouseFinger, in.mousePosition());
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      in.SetMousePosition(mousePoint(e.motion.windowID, e.motion.x, e.motion.y));
      if (e.motion.state & SDL_BUTTON_LMASK) in.TouchMove(kMouseFinger, in.mousePosition());
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      in.SetMousePosition(mousePoint(e.button.windowID, e.button.x, e.button.y));
      in.SetMouseButton(mouseButton(e.button.button), false);
      if (e.button.button == SDL_BUTTON_LEFT) in.TouchUp(kMouseFinger, in.mousePosition());
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The remainder puts real fingers at 1 to 900, clear of the mouse's 0 and the swipes' 1000;
      // SDL id 1805 becomes 6. The unsigned cast keeps a negative id from giving a negative
      // remainder.
      int id = 1 + static_cast<int>(static_cast<unsigned long long>(e.tfinger.fingerId) % 900);
      engine::Vec2 p{e.tfinger.x * static_cast<float>(screen.width), (1.0f - e.tfinger.y) * static_cast<float>(screen.height)};
      if (e.type == SDL_FINGERDOWN) in.TouchDown(id, p);
      else if (e.type == SDL_FINGERMOTION) in.TouchMove(id, p);
      else in.TouchUp(id, p);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      engine::Key k;
      bool down = e.type == SDL_KEYDOWN;
      // k has no value unless MapKey succeeds, so unmapped keys must leave here.
      if (!MapKey(e.key.keysym.sym, k)) break;
      if (!e.key.repeat) in.SetKey(k, down);
      // Auto-repeat is left out, so holding an arrow key makes one swipe, not a stream that would
      // pile up in swipes_.
      if (down && !e.key.repeat) {
        switch (k) {
          case engine::Key::Left:
          case engine::Key::A: Swipe(SwipeDirection::Left); break;
          case engine::Key::Right:
          case engine::Key::D: Swipe(SwipeDirection::Right); break;
          case engine::Key::Up:
          case engine::Key::W: Swipe(SwipeDirection::Up); break;
          case engine::Key::Down:
          case engine::Key::S: Swipe(SwipeDirection::Down); break;
          default: break;
        }
      }
      if (k == engine::Key::Q) tiltLeft_ = down;
      if (k == engine::Key::E) tiltRight_ = down;
      UpdateTilt();
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
        case SDL_CONTROLLER_BUTTON_A:
          if (down) Swipe(SwipeDirection::Up);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        case SDL_CONTROLLER_BUTTON_B:
          if (down) Swipe(SwipeDirection::Down);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        case SDL_CONTROLLER_BUTTON_X:
          if (down) Swipe(SwipeDirection::Left);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        case SDL_CONTROLLER_BUTTON_Y:
          if (down) Swipe(SwipeDirection::Right);
          break;
        // Shoulders are the tilt keys of a gamepad, held like Q and E.
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
          tiltLeft_ = down;
          UpdateTilt();
          break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
          tiltRight_ = down;
          UpdateTilt();
          break;
        case SDL_CONTROLLER_BUTTON_BACK:
        case SDL_CONTROLLER_BUTTON_START: in.SetKey(engine::Key::Escape, down); break;
        default: break;
      }
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      float v = static_cast<float>(e.caxis.value) / 32767.0f;
      // SDL's stick y grows downward; a push up is a swipe up.
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          // One push gives one swipe: 0.7 fires and disarms, easing to 0.4 and back to 0.65 does
          // nothing, and 0.2 arms it again. The gap stops a stick trembling near 0.6 from firing
          // repeatedly.
          if (stickArmedX_ && std::fabs(v) >= kStickFire) {
            stickArmedX_ = false;
            Swipe(v < 0 ? SwipeDirection::Left : SwipeDirection::Right);
          } else if (std::fabs(v) < kStickRearm) {
            stickArmedX_ = true;
          }
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:
          // The vertical axis is armed on its own, so a diagonal push past 0.6 on both axes queues
          // two swipes.
          if (stickArmedY_ && std::fabs(v) >= kStickFire) {
            stickArmedY_ = false;
            Swipe(v < 0 ? SwipeDirection::Up : SwipeDirection::Down);
          } else if (std::fabs(v) < kStickRearm) {
            stickArmedY_ = true;
          }
          break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
          // Travel under 0.15 counts as rest, so a stick that doesn't centre fully can't hold the
          // accelerometer off in UpdateTilt. Full travel gives 0.8, more than a tilt key's 0.5.
          stickTilt_ = std::fabs(v) < 0.15f ? 0.0f : v * 0.8f;
          UpdateTilt();
          break;
        default: break;
      }
      break;
    }
    case SDL_SENSORUPDATE: {
      SDL_Sensor* s = SDL_SensorFromInstanceID(e.sensor.which);
      if (s && SDL_SensorGetType(s) != SDL_SENSOR_ACCEL) break;
      // SDL reports m/s² with gravity pointing up out of the device's
      // bottom edge; the game reads g with gravity as -y, as phones do.
      sensor_ = -engine::Vec3(e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]) / SDL_STANDARD_GRAVITY;
      // A reading of (0, 9.80665, 0) has become (0, -1, 0). The flag stays set, so the last
      // reading returns once keys and stick let go.
      sensorActive_ = true;
      UpdateTilt();
      break;
    }
    default: break;
  }
  return true;
}

void InputMapper::QueueSwipe(float dx, float dy) { swipes_.push_back({dx, dy, 0}); }

void InputMapper::UpdateTilt() {
  // Keys and sticks win while held; otherwise a real accelerometer speaks.
  float keys = (tiltRight_ ? 0.5f : 0.0f) - (tiltLeft_ ? 0.5f : 0.0f);
  // Both tilt keys together cancel to 0 and count as none. E with the stick fully right makes 0.5
  // + 0.8 = 1.3, which the clamp cuts to 0.95.
  if (keys != 0.0f || stickTilt_ != 0.0f || !sensorActive_)
    engine_.input().SetAcceleration({std::clamp(keys + stickTilt_, -0.95f, 0.95f), 0.0f, -1.0f});
  else
    engine_.input().SetAcceleration(sensor_);
}

void InputMapper::BeginFrame() {
  // A synthetic swipe is a touch that goes down, moves and lifts over three
  // frames, the path a finger takes, so the game needs no key handling.
  if (swipes_.empty()) return;
  engine::Input& in = engine_.input();
  const engine::Screen& screen = engine_.screen();
  engine::Vec2 centre{static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.5f};
  // Only the front swipe advances, so two queued swipes take six frames and never share the key
  // finger.
  PendingSwipe& s = swipes_.front();
  switch (s.step) {
    // At 1920 x 1080 an upward swipe goes down at (960, 540), moves to (960, 756) on the next call
    // and lifts there on the third.
    case 0: in.TouchDown(kKeyFinger, centre); break;
    case 1: in.TouchMove(kKeyFinger, centre + engine::Vec2(s.dx, s.dy)); break;
    default: in.TouchUp(kKeyFinger, centre + engine::Vec2(s.dx, s.dy)); break;
  }
  // s refers into swipes_, so the erase comes last, after its step has been used.
  if (++s.step > 2) swipes_.erase(swipes_.begin());
}

}  // namespace front
