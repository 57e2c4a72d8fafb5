// Writes the game's icon as PNGs into a freedesktop icon theme tree:
//   paint_app_icons ROOT NAME SIZE...   ->   ROOT/SIZExSIZE/apps/NAME.png
// Run at build time, so the icon is the game's own painter and no image
// file needs keeping in step with it.
#include "front/IconPainter.h"
#include "front/Png.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: paint_app_icons ROOT NAME SIZE...\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  const std::string name = argv[2];
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 8 || size > 1024) {
      std::fprintf(stderr, "paint_app_icons: '%s' is not an icon size (8 to 1024)\n", argv[i]);
      return 2;
    }
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path dir = root / dim / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::vector<uint8_t> rgba;
    front::PaintAppIcon(size, rgba);
    const std::string file = (dir / (name + ".png")).string();
    if (ec || !front::WritePng(file, size, size, rgba)) {
      std::fprintf(stderr, "paint_app_icons: could not write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
