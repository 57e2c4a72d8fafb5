// Our own procedural sprites until art exists: every sprite name a screen
// uses paints a recognisable icon (coins, gems, keys, shields, bolts,
// magnets, arrows, pause, stars...). Names are matched by keyword, any case,
// so "A_coins" and "coin_big" both paint coins. CPU only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace front {

// Paints the icon a name stands for into a size x size RGBA square; false
// when no keyword matches (the caller then draws a lettered badge).
bool PaintIcon(const std::string& spriteName, int size, std::vector<uint8_t>& rgba);
// Which painter a name picks (-1 for none): names that pick the same one
// show the same icon.
int IconPainterFor(const std::string& spriteName);
int IconPainterCount();

// The game's own icon for desktops and the window: a coin over the
// three-lane track on a rounded tile, transparent outside the tile. Bold
// shapes only, so it still reads at 16 pixels.
void PaintAppIcon(int size, std::vector<uint8_t>& rgba);

// The sheet of painted icons, one square cell per icon. An icon costs up to
// a couple of milliseconds to paint, so PaintAhead paints them all on
// another thread at start-up and no screen's first frame pays for them;
// without it each is painted on first use.
class IconAtlas {
 public:
  static constexpr int kSize = 2048;
  static constexpr int kCell = 128;
  IconAtlas();
  ~IconAtlas();
  IconAtlas(const IconAtlas&) = delete;
  IconAtlas& operator=(const IconAtlas&) = delete;
  void PaintAhead();
  // Waits for PaintAhead; Get does so itself, and pixels() and version()
  // are only read after it.
  void FinishPainting();
  struct Cell {
    bool known = false;  // false: no icon for the name
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  };
  const Cell& Get(const std::string& name);
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  unsigned version() const { return version_; }

 private:
  const Cell& Painted(int painter);

  std::vector<uint8_t> pixels_;
  std::map<std::string, Cell> cells_;
  std::vector<std::optional<Cell>> byPainter_;
  std::thread ahead_;
  int next_ = 0;
  unsigned version_ = 0;
};

}  // namespace front
