#include "front/InputMapper.h"

#include "engine/Engine.h"

#include <SDL.h>

namespace front {
namespace {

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
    default: return false;
  }
}

}  // namespace

bool InputMapper::Handle(const SDL_Event& e) {
  engine::Input& in = engine_.input();
  const engine::Screen& screen = engine_.screen();
  auto flipY = [&](int y) { return static_cast<float>(screen.height - y); };
  switch (e.type) {
    case SDL_QUIT: return false;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine_.SetFocus(false);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine_.SetFocus(true);
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) engine_.SetPaused(true);
      if (e.window.event == SDL_WINDOWEVENT_RESTORED) engine_.SetPaused(false);
      break;
    case SDL_APP_WILLENTERBACKGROUND: engine_.SetPaused(true); break;
    case SDL_APP_DIDENTERFOREGROUND: engine_.SetPaused(false); break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      in.SetMousePosition({static_cast<float>(e.button.x), flipY(e.button.y)});
      in.SetMouseButton(e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2, true);
      if (e.button.button == SDL_BUTTON_LEFT) in.TouchDown(kMouseFinger, in.mousePosition());
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      in.SetMousePosition({static_cast<float>(e.motion.x), flipY(e.motion.y)});
      if (e.motion.state & SDL_BUTTON_LMASK) in.TouchMove(kMouseFinger, in.mousePosition());
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      in.SetMousePosition({static_cast<float>(e.button.x), flipY(e.button.y)});
      in.SetMouseButton(e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2, false);
      if (e.button.button == SDL_BUTTON_LEFT) in.TouchUp(kMouseFinger, in.mousePosition());
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int id = 1 + static_cast<int>(e.tfinger.fingerId % 900);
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
      if (!MapKey(e.key.keysym.sym, k)) break;
      if (!e.key.repeat) in.SetKey(k, down);
      if (down && !e.key.repeat) {
        float s = static_cast<float>(screen.height) * 0.12f;
        switch (k) {
          case engine::Key::Left:
          case engine::Key::A: QueueSwipe(-s, 0); break;
          case engine::Key::Right:
          case engine::Key::D: QueueSwipe(s, 0); break;
          case engine::Key::Up:
          case engine::Key::W: QueueSwipe(0, s); break;
          case engine::Key::Down:
          case engine::Key::S: QueueSwipe(0, -s); break;
          default: break;
        }
      }
      if (k == engine::Key::Q) tiltLeft_ = down;
      if (k == engine::Key::E) tiltRight_ = down;
      UpdateTilt();
      break;
    }
    default: break;
  }
  return true;
}

void InputMapper::QueueSwipe(float dx, float dy) { swipes_.push_back({dx, dy, 0}); }

void InputMapper::UpdateTilt() {
  float x = (tiltRight_ ? 0.5f : 0.0f) - (tiltLeft_ ? 0.5f : 0.0f);
  engine_.input().SetAcceleration({x, 0.0f, -1.0f});
}

void InputMapper::BeginFrame() {
  // A key swipe is a touch that goes down, moves and lifts over three frames,
  // the same path a finger takes, so the game needs no key handling of its own.
  if (swipes_.empty()) return;
  engine::Input& in = engine_.input();
  const engine::Screen& screen = engine_.screen();
  engine::Vec2 centre{screen.width * 0.5f, screen.height * 0.5f};
  PendingSwipe& s = swipes_.front();
  switch (s.step) {
    case 0: in.TouchDown(kKeyFinger, centre); break;
    case 1: in.TouchMove(kKeyFinger, centre + engine::Vec2(s.dx, s.dy)); break;
    default: in.TouchUp(kKeyFinger, centre + engine::Vec2(s.dx, s.dy)); break;
  }
  if (++s.step > 2) swipes_.erase(swipes_.begin());
}

}  // namespace front
