/*
 * Opens the SDL window with its OpenGL ES context and takes both down again. Open goes through SDL
 * start, GL attributes, window and context in that order, and returns at the first step that fails
 * with SDL's message in `error`. Whatever was made up to then stays in the members, and the
 * destructor releases just that part.
 */
#include "front/Window.h"

#include "front/IconPainter.h"

#include <SDL.h>

#include <vector>

namespace front {
namespace {

// The same icon the desktop entry shows, for the title bar and task switcher.
void SetAppIcon(SDL_Window* window) {
  constexpr int kSize = 64;
  std::vector<uint8_t> rgba;
  PaintAppIcon(kSize, rgba);
  // The surface borrows the pixels instead of copying them, so `rgba` has to outlive it. A row is
  // 64 * 4 = 256 bytes.
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), kSize, kSize, 32, kSize * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace

Window::~Window() {
  // Reverse order of creation: the context belongs to the window, and SDL_Quit must come after
  // both.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_Quit();
}

bool Window::Open(const std::string& title, int width, int height, bool hidden, std::string& error) {
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // The second try leaves out controllers and sensors, so a system without them can still open a
  // window.
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0 &&
      SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return false;
  }
  sdlStarted_ = true;
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (hidden) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  SetAppIcon(window_);
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  // A driver may refuse vsync with a non-zero result; swaps are then asked to be immediate.
  if (SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
  return true;
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

void Window::DrawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }

std::string DefaultDataDir() {
  char* p = SDL_GetPrefPath("TimberlineStudio", "TimberlineDash");
  if (!p) return "./data";
  std::string dir = p;
  SDL_free(p);
  return dir;
}

}  // namespace front
