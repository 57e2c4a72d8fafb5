// The SDL2 window with an OpenGL ES 3.0 context (the same shaders run on
// phones), vsync, resizing, and the application signals.
#pragma once

#include <string>

struct SDL_Window;
typedef void* SDL_GLContext;

namespace front {

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // False (with a reason) when no display or no GL ES 3.0 context is available.
  bool Open(const std::string& title, int width, int height, bool hidden, std::string& error);
  void Swap();
  void DrawableSize(int& w, int& h) const;
  SDL_Window* handle() const { return window_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool sdlStarted_ = false;
};

// SDL's per-user folder for the game's writable files.
std::string DefaultDataDir();

}  // namespace front
