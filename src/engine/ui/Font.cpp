/*
 * Decodes UTF-8, measures text and breaks it into lines, and turns glyph outlines into distance
 * bitmaps packed into one atlas. Layout drives this: it first adopts the bitmaps that worker
 * threads have finished, then bakes on the spot what is still missing. Render reads just the font
 * data, so workers may call it, while Place changes the glyph map and the atlas and must not run
 * on two threads at once. BakeAhead does run Place on its own thread, so FinishBaking has to come
 * before any other use of that font.
 */
#include "engine/ui/Font.h"

#include "engine/Engine.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"
#include "engine/WorkerThreads.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <algorithm>

namespace engine::ui {

struct Font::Info {
  stbtt_fontinfo font;
  float ascent = 0, descent = 0, lineGap = 0;  // font units
  float unitsPerEm = 1;
};

// The lead byte tells how many continuation bytes follow, and each of those adds six bits. For C3
// A9 the lead leaves 3, and (3 << 6) | 0x29 gives U+00E9.
std::vector<uint32_t> DecodeUtf8(const std::string& s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    size_t n = 0;
    uint32_t cp = 0;
    if ((c >> 5) == 6) {
      n = 1;
      cp = c & 0x1Fu;
    } else if ((c >> 4) == 14) {
      n = 2;
      cp = c & 0x0Fu;
    } else if ((c >> 3) == 30) {
      n = 3;
      cp = c & 0x07u;
    }
    // The last continuation byte sits at i + n, so a sequence cut off by the end of the string
    // fails here before anything past it is read.
    bool ok = n > 0 && i + n < s.size();
    for (size_t k = 1; ok && k <= n; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Only the lead byte is skipped, so a valid character right after a broken sequence is still
      // decoded.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += n + 1;
  }
  return out;
}

std::unique_ptr<Font> Font::FromFile(const std::string& path) {
  auto bytes = ReadWholeFile(path);
  if (!bytes) {
    Log::Error("The font " + path + " is missing.");
    return nullptr;
  }
  std::unique_ptr<Font> f(new Font());
  // stb_truetype keeps a pointer to these bytes instead of copying them, so data_ must stay
  // unchanged for as long as info_ is used.
  f->data_.assign(bytes->begin(), bytes->end());
  f->info_ = std::make_unique<Info>();
  int offset = stbtt_GetFontOffsetForIndex(f->data_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&f->info_->font, f->data_.data(), offset)) {
    Log::Error("The font " + path + " cannot be read.");
    return nullptr;
  }
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(&f->info_->font, &a, &d, &g);
  f->info_->ascent = static_cast<float>(a);
  f->info_->descent = static_cast<float>(d);
  f->info_->lineGap = static_cast<float>(g);
  // The scale that maps one em to one pixel is 1 / unitsPerEm, so its inverse recovers the font's
  // units, such as 2048.
  f->info_->unitsPerEm = 1.0f / stbtt_ScaleForMappingEmToPixels(&f->info_->font, 1.0f);
  f->name_ = path;
  f->atlas_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  return f;
}

// The renderers use this font through a captured pointer, and destroying a thread that is still
// joinable would end the program.
Font::~Font() {
  for (std::thread& t : renderers_) t.join();
}

uint32_t Font::Available(uint32_t cp) const {
  // Glyph index 0 is the font's "missing" glyph, so such a code point is replaced by a question
  // mark.
  if (stbtt_FindGlyphIndex(&info_->font, static_cast<int>(cp)) != 0) return cp;
  return '?';
}

float Font::Advance(uint32_t cp, uint32_t next, float scale) const {
  int adv = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(&info_->font, static_cast<int>(cp), &adv, &lsb);
  float a = static_cast<float>(adv);
  if (next) a += static_cast<float>(stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(cp), static_cast<int>(next)));
  return a * scale;
}

float Font::LineHeight(float size) const {
  float scale = size / info_->unitsPerEm;
  // The descent is normally negative, below the baseline, so subtracting it adds to the height.
  return (info_->ascent - info_->descent) * scale;
}

float Font::MeasureLine(const std::string& utf8, float size) const {
  float scale = size / info_->unitsPerEm;
  std::vector<uint32_t> cps = DecodeUtf8(utf8);
  float w = 0.0f;
  for (size_t i = 0; i < cps.size(); ++i) {
    if (cps[i] == '\n') break;
    w += Advance(Available(cps[i]), i + 1 < cps.size() ? Available(cps[i + 1]) : 0, scale);
  }
  return w;
}

Font::Bitmap Font::Render(uint32_t cp) const {
  Bitmap b;
  b.codepoint = cp;
  float scale = stbtt_ScaleForMappingEmToPixels(&info_->font, static_cast<float>(kBakeSize));
  // The edge is 128 and the value changes by 128 / 5 = 25.6 per pixel, so it reaches 0 at kPadding
  // pixels outside the outline.
  unsigned char* sdf = stbtt_GetCodepointSDF(&info_->font, scale, static_cast<int>(cp), kPadding, 128,
                                             128.0f / static_cast<float>(kPadding), &b.w, &b.h, &b.xoff, &b.yoff);
  if (!sdf) return b;  // a space: nothing to draw
  b.pixels.assign(sdf, sdf + static_cast<size_t>(b.w) * static_cast<size_t>(b.h));
  stbtt_FreeSDF(sdf, nullptr);
  return b;
}

// Fills the atlas in shelves, left to right, each as tall as its tallest glyph, with a pixel
// between neighbours. With shelfX_ at 1000, a bitmap 30 wide would need 1031 of 1024 pixels, so a
// new shelf is started below.
const Font::Glyph& Font::Place(const Bitmap& b) {
  Glyph& g = glyphs_[b.codepoint];
  // Set before the early returns, so a glyph that has nothing to draw or found no room counts as
  // done and Bake does not render it again.
  g.baked = true;
  if (b.pixels.empty()) return g;
  const int w = b.w, h = b.h;
  if (shelfX_ + w + 1 > kAtlasSize) {
    shelfX_ = 1;
    shelfY_ += shelfH_ + 1;
    shelfH_ = 0;
  }
  if (shelfY_ + h + 1 > kAtlasSize) {
    // Full: the glyph stays blank rather than overwriting others.
    Log::Warning("The font atlas is full.");
    return g;
  }
  for (int y = 0; y < h; ++y)
    std::copy_n(b.pixels.begin() + static_cast<long>(y) * w, w,
                atlas_.begin() + static_cast<long>((shelfY_ + y) * kAtlasSize + shelfX_));
  const float inv = 1.0f / static_cast<float>(kAtlasSize);
  g.uvMin = {static_cast<float>(shelfX_) * inv, static_cast<float>(shelfY_) * inv};
  g.uvMax = {static_cast<float>(shelfX_ + w) * inv, static_cast<float>(shelfY_ + h) * inv};
  // The bitmap's top is yoff below the baseline in y-down pixels.
  g.offset = {static_cast<float>(b.xoff), static_cast<float>(-b.yoff - h)};
  g.extent = {static_cast<float>(w), static_cast<float>(h)};
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h);
  ++atlasVersion_;
  return g;
}

const Font::Glyph& Font::Bake(uint32_t cp) {
  Glyph& g = glyphs_[cp];
  if (g.baked) return g;
  return Place(Render(cp));
}

void Font::BakeOffFrame(const std::string& utf8) {
  std::vector<uint32_t> todo;
  for (uint32_t c : DecodeUtf8(utf8)) {
    if (c < 32) continue;
    uint32_t cp = Available(c);
    auto it = glyphs_.find(cp);
    // The insert also claims the code point, so one that is already with a renderer, or repeated
    // in this text, is not handed out twice.
    if ((it != glyphs_.end() && it->second.baked) || !offFrame_.insert(cp).second) continue;
    todo.push_back(cp);
  }
  if (todo.empty()) return;
  // Rendering reads only the font's bytes, as the frame's own layouts do;
  // the atlas is only touched on the main thread, in AdoptBaked.
  auto render = [this, todo = std::move(todo)] {
    for (uint32_t cp : todo) {
      Bitmap b = Render(cp);
      std::lock_guard<std::mutex> lock(bakedMutex_);
      baked_.push_back(std::move(b));
    }
  };
  if (std::thread t = StartWorker(std::move(render)); t.joinable()) renderers_.push_back(std::move(t));
}

void Font::AdoptBaked() {
  if (offFrame_.empty()) return;
  std::vector<Bitmap> ready;
  {
    std::lock_guard<std::mutex> lock(bakedMutex_);
    // Swapping the list out keeps the lock short, so renderers do not wait while the bitmaps are
    // copied into the atlas.
    ready.swap(baked_);
  }
  for (const Bitmap& b : ready) {
    Place(b);
    offFrame_.erase(b.codepoint);
  }
  // Every renderer has handed over its last glyph: at most its return is left.
  if (offFrame_.empty()) {
    for (std::thread& t : renderers_) t.join();
    renderers_.clear();
  }
}

TextLayout Font::Layout(const std::string& utf8, float size, float maxWidth, TextAlign align, float lineSpacing) {
  AdoptBaked();
  TextLayout out;
  const float scale = size / info_->unitsPerEm;
  // Two scales are in play: scale turns font units into layout units, bake turns atlas pixels into
  // them. At size 20 bake is 20 / 40 = 0.5.
  const float bake = size / static_cast<float>(kBakeSize);
  const float lineStep = LineHeight(size) * lineSpacing;
  std::vector<uint32_t> cps = DecodeUtf8(utf8);
  for (uint32_t& c : cps)
    if (c != '\n') c = Available(c);

  // Break into lines of code point ranges first, then place them aligned.
  struct Line {
    size_t begin, end;
    float width;
  };
  std::vector<Line> lines;
  size_t start = 0;
  // The test includes start == size, so empty text still gives one line, and a final '\n' gives an
  // empty last line.
  while (start <= cps.size()) {
    float width = 0.0f;
    size_t i = start, lastSpace = std::string::npos;
    float widthAtSpace = 0.0f;
    size_t end = cps.size();
    for (; i < cps.size(); ++i) {
      if (cps[i] == '\n') {
        end = i;
        break;
      }
      float adv = Advance(cps[i], i + 1 < cps.size() && cps[i + 1] != '\n' ? cps[i + 1] : 0, scale);
      // The i > start condition puts at least one character on a line, however narrow the width,
      // so the loop moves on. With advances of 10 and a width of 45, "ab cd" overflows at 'd' and
      // breaks at the space, with line width 20.
      if (maxWidth > 0.0f && width + adv > maxWidth && i > start) {
        if (lastSpace != std::string::npos) {
          end = lastSpace;
          width = widthAtSpace;
        } else {
          end = i;
        }
        break;
      }
      if (cps[i] == ' ') {
        lastSpace = i;
        widthAtSpace = width;
      }
      width += adv;
    }
    if (i >= cps.size()) end = cps.size();
    lines.push_back({start, end, width});
    if (end >= cps.size()) break;
    // The newline or space at the break is swallowed; after a break inside a word the next line
    // starts with the character that did not fit.
    start = (cps[end] == '\n' || cps[end] == ' ') ? end + 1 : end;
  }

  out.ascent = info_->ascent * scale;
  out.lines = static_cast<int>(lines.size());
  float widest = 0.0f;
  for (const Line& l : lines) widest = std::max(widest, l.width);
  out.size = {widest, lineStep * static_cast<float>(lines.size() - 1) + LineHeight(size)};
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    // Lines are aligned against the widest line, not against maxWidth.
    float x = align == TextAlign::Left ? 0.0f : align == TextAlign::Center ? (widest - l.width) * 0.5f : widest - l.width;
    float baseline = -lineStep * static_cast<float>(li);
    for (size_t i = l.begin; i < l.end; ++i) {
      uint32_t cp = cps[i];
      if (offFrame_.count(cp) != 0) {
        // Still being baked elsewhere: a gap for now, the glyph on a later layout.
        out.complete = false;
        // The pen still moves by the full advance, so the other glyphs do not shift when this one
        // appears.
        x += Advance(cp, i + 1 < l.end ? cps[i + 1] : 0, scale);
        continue;
      }
      const Glyph& g = Bake(cp);
      if (g.extent.x > 0.0f) {
        GlyphQuad q;
        q.codepoint = cp;
        q.min = {x + g.offset.x * bake, baseline + g.offset.y * bake};
        q.max = q.min + g.extent * bake;
        q.uvMin = g.uvMin;
        q.uvMax = g.uvMax;
        out.glyphs.push_back(q);
      }
      x += Advance(cp, i + 1 < l.end ? cps[i + 1] : 0, scale);
    }
  }
  return out;
}

void Font::Prebake(const std::vector<uint32_t>& codepoints) {
  for (uint32_t cp : codepoints) Bake(Available(cp));
}

// Joins the baker before the members go, since its thread works on a font that fonts_ owns.
FontLibrary::~FontLibrary() { FinishBaking(); }

void FontLibrary::BakeAhead(Engine& engine, std::vector<uint32_t> codepoints, const std::string& name) {
  if (baker_.joinable()) return;
  // The font is looked up before the thread starts, so the worker never touches the fonts_ map.
  Font* font = Get(engine, name);
  if (!font) return;
  if (!WorkerThreadsAllowed()) {
    font->Prebake(codepoints);
    return;
  }
  baker_ = std::thread([font, cps = std::move(codepoints)] { font->Prebake(cps); });
}

void FontLibrary::FinishBaking() {
  if (baker_.joinable()) baker_.join();
}

void FontLibrary::BakeOffFrame(Engine& engine, const std::string& utf8, const std::string& name) {
  // The start-up baker may still be writing the glyph map that Font::BakeOffFrame is about to
  // read.
  FinishBaking();
  if (Font* font = Get(engine, name)) font->BakeOffFrame(utf8);
}

Font* FontLibrary::Get(Engine& engine, const std::string& name) { return Get(engine.resources().root(), name); }

Font* FontLibrary::Get(const std::string& root, const std::string& name) {
  auto it = fonts_.find(name);
  if (it != fonts_.end()) return it->second.get();
  std::unique_ptr<Font> f;
  if (Resources::IsSafeName(name)) f = Font::FromFile(root + "/Fonts/" + name + ".ttf");
  Font* raw = f.get();
  fonts_.emplace(name, std::move(f));  // a failure is remembered too, so it is logged once
  return raw;
}

}  // namespace engine::ui
