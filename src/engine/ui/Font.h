// A TrueType font for the UI: metrics and line layout headless, and glyphs
// baked on first use into a signed-distance atlas that the front end uploads
// (one atlas serves every size; outlines and shadows come from the same map).
#pragma once

#include "engine/Math.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace engine::ui {

enum class TextAlign { Left, Center, Right };

struct GlyphQuad {
  uint32_t codepoint = 0;
  Vec2 min{0.0f}, max{0.0f};  // in layout units, y up, origin at the first line's baseline
  Vec2 uvMin{0.0f}, uvMax{0.0f};
};

struct TextLayout {
  std::vector<GlyphQuad> glyphs;
  Vec2 size{0.0f};     // width of the widest line, height of all lines
  float ascent = 0.0f;  // from the top of the block down to the first baseline
  int lines = 0;
  // False while a glyph of the text is still being baked off the frame
  // (it is left out); laying the text out again later fills it in.
  bool complete = true;
};

class Font {
 public:
  // Null (logged) when the file is missing or not a font.
  static std::unique_ptr<Font> FromFile(const std::string& path);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& name() const { return name_; }
  // Width of one line of UTF-8 text at a size (pixels of em height).
  float MeasureLine(const std::string& utf8, float size) const;
  // Lines broken at '\n' and, when maxWidth > 0, at spaces (a word longer than
  // the width breaks where it must). Glyph texture coordinates are filled.
  TextLayout Layout(const std::string& utf8, float size, float maxWidth, TextAlign align, float lineSpacing = 1.2f);
  float LineHeight(float size) const;
  // Bakes these glyphs now, so laying them out later costs no baking.
  void Prebake(const std::vector<uint32_t>& codepoints);
  // For text that arrives during play: its missing glyphs are rendered on
  // another thread and enter the atlas at a later layout, so no frame
  // bakes them. Until then a layout leaves them out and is not complete.
  void BakeOffFrame(const std::string& utf8);

  // The atlas: one byte of distance per pixel, 128 on the glyph's edge.
  int atlasSize() const { return kAtlasSize; }
  const std::vector<uint8_t>& atlas() const { return atlas_; }
  // Bumped whenever a glyph is added, so the front knows to upload again.
  unsigned atlasVersion() const { return atlasVersion_; }
  // Distance-field range: the atlas covers this many pixels either side of an edge at kBakeSize.
  static constexpr int kBakeSize = 40;
  static constexpr int kPadding = 5;

 private:
  Font() = default;
  struct Glyph {
    bool baked = false;
    Vec2 uvMin{0.0f}, uvMax{0.0f};
    Vec2 offset{0.0f}, extent{0.0f};  // bitmap box relative to the pen, at kBakeSize, y up
  };
  struct Bitmap {
    uint32_t codepoint = 0;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    std::vector<uint8_t> pixels;  // empty for a glyph with nothing to draw
  };
  const Glyph& Bake(uint32_t codepoint);
  // Reads only the font: safe on any thread.
  Bitmap Render(uint32_t codepoint) const;
  const Glyph& Place(const Bitmap& bitmap);
  // Main thread: puts the glyphs rendered off the frame into the atlas.
  void AdoptBaked();
  float Advance(uint32_t cp, uint32_t next, float scale) const;
  uint32_t Available(uint32_t cp) const;
  static constexpr int kAtlasSize = 1024;

  std::string name_;
  std::vector<unsigned char> data_;
  struct Info;
  std::unique_ptr<Info> info_;
  std::map<uint32_t, Glyph> glyphs_;
  std::vector<uint8_t> atlas_;
  unsigned atlasVersion_ = 0;
  int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
  std::set<uint32_t> offFrame_;  // handed to a renderer and not yet in the atlas
  std::mutex bakedMutex_;
  std::vector<Bitmap> baked_;  // rendered, waiting for AdoptBaked
  std::vector<std::thread> renderers_;
};

// The fonts of a game, loaded from "Fonts/<name>.ttf" under the resource
// root on first use and kept. The default is the bundled bold sans.
class FontLibrary {
 public:
  static constexpr const char* kDefault = "DejaVuSans-Bold";
  // Null when the font cannot be loaded (logged once).
  Font* Get(Engine& engine, const std::string& name = kDefault);
  Font* Get(const std::string& resourceRoot, const std::string& name);

  // Loads the font and bakes these glyphs on another thread while the
  // caller builds the scene; FinishBaking waits for it. Nothing may lay out
  // text in between. A first screen then bakes nothing in its frame.
  void BakeAhead(Engine& engine, std::vector<uint32_t> codepoints, const std::string& name = kDefault);
  void FinishBaking();
  // The default font's BakeOffFrame (after the start-up baking).
  void BakeOffFrame(Engine& engine, const std::string& utf8, const std::string& name = kDefault);
  FontLibrary() = default;
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

 private:
  std::map<std::string, std::unique_ptr<Font>> fonts_;
  std::thread baker_;
};

// UTF-8 to code points; a broken sequence reads as U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& text);

}  // namespace engine::ui
