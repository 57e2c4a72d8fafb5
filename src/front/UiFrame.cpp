/*
 * Turns the live UI roots into one flat triangle list per frame. BuildUiFrame takes the roots in
 * sort order and their draw entries in list order, and gives each widget an Emitter with its
 * widget-to-pixel matrix and alpha. Panels, text and sprites all end in Emitter::Quad, which
 * appends to the frame's vertices. The loop then compares vertex counts to see what the widget
 * added, and extends the last batch or opens another. Overlap rests on this order alone.
 */
#include "front/UiFrame.h"

#include "engine/Engine.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/Root.h"
#include "engine/ui/Sprite.h"

#include <algorithm>

namespace front {
namespace {

using engine::Vec2;
using engine::Vec4;
using namespace engine::ui;

struct Emitter {
  UiFrame& out;
  engine::Mat4 toPixels;  // widget space -> pixels
  DrawEntry entry;
  int height;

  Vec2 P(Vec2 local) const { return Vec2(toPixels * Vec4(local, 0.0f, 1.0f)); }

  // Writes two triangles as six whole vertices, so no index buffer is needed. The entry's alpha is
  // multiplied in here, so callers pass the widget's own colour unchanged.
  void Quad(Vec2 a, Vec2 b, Vec2 uvA, Vec2 uvB, engine::Color c, UiMode mode, float p0, float p1, float p2) {
    Vec2 corners[4] = {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}};
    Vec2 uvs[4] = {{uvA.x, uvA.y}, {uvB.x, uvA.y}, {uvB.x, uvB.y}, {uvA.x, uvB.y}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    float alpha = c.a * entry.alpha;
    for (int i : idx) {
      Vec2 p = P(corners[i]);
      out.vertices.push_back({p.x, p.y, uvs[i].x, uvs[i].y, c.r, c.g, c.b, alpha, static_cast<float>(mode), p0, p1, p2});
    }
  }

  // A rounded box: its uv are box-local pixels so the shader can shape it.
  void Box(Vec2 a, Vec2 b, engine::Color c, float radius) {
    // Column lengths give the scale even when the widget is rotated. A 100 by 40 box at scale 2
    // has half sizes of 100 and 40 pixels; a radius of 30 becomes 60 and is capped at 40, half the
    // shorter side.
    Vec2 scale(glm::length(Vec2(toPixels[0])), glm::length(Vec2(toPixels[1])));
    Vec2 half = (b - a) * 0.5f * scale;
    float r = std::min(radius * scale.y, std::min(half.x, half.y));
    Quad(a, b, -half, half, c, UiMode::Box, half.x, half.y, r);
  }
};

void EmitPanel(Emitter& e, const Panel& p) {
  Rect r = p.LocalRect();
  if (p.borderWidth > 0.0f && p.borderColor.a > 0.0f) {
    // The border is a full box, so the fill must come after it. Taking the border width off the
    // radius keeps both curves on one centre: radius 12 with border 3 leaves 9, and 3 + 9 is 12
    // again.
    e.Box(r.min, r.max, p.borderColor, p.cornerRadius);
    Vec2 inset(p.borderWidth);
    e.Box(r.min + inset, r.max - inset, p.color, std::max(0.0f, p.cornerRadius - p.borderWidth));
  } else if (p.color.a > 0.0f) {
    e.Box(r.min, r.max, p.color, p.cornerRadius);
  }
}

void EmitText(Emitter& e, Label& l, engine::ui::Font& font) {
  const TextLayout* layout = l.layout();
  if (!layout) return;
  Vec2 origin = l.layoutOrigin();
  float s = l.layoutScale();
  // Softness of the distance-field edge: about one screen pixel.
  float pixelScale = glm::length(Vec2(e.toPixels[1]));
  float glyphPixels = l.fontSize * s * pixelScale;
  float soft = std::clamp(0.9f * static_cast<float>(engine::ui::Font::kBakeSize) /
                              (glyphPixels * 2.0f * static_cast<float>(engine::ui::Font::kPadding)),
                          0.01f, 0.45f);
  auto glyphs = [&](Vec2 shift, engine::Color c, float edge) {
    for (const GlyphQuad& g : layout->glyphs)
      e.Quad(origin + g.min * s + shift, origin + g.max * s + shift, {g.uvMin.x, g.uvMax.y}, {g.uvMax.x, g.uvMin.y}, c,
             UiMode::Text, edge, soft, 0.0f);
  };
  // Effects go in before the text so that it covers them. At size 50 and scale 1 the shadow moves
  // 3 right and 4 down; the outline stays in place with a lower edge, so more of the distance
  // field counts as inside and the letters come out fatter.
  if (l.effect == TextEffect::Shadow) glyphs(Vec2(0.06f, -0.08f) * l.fontSize * s, l.effectColor, 0.5f);
  if (l.effect == TextEffect::Outline) glyphs(Vec2(0.0f), l.effectColor, 0.28f);
  glyphs(Vec2(0.0f), l.color, 0.5f);
  (void)font;
}

void EmitSprite(Emitter& e, const Sprite& s, engine::ui::Font* font) {
  Rect r = s.LocalRect();
  const IconAtlas::Cell& cell = e.out.icons.Get(s.spriteName.empty() ? std::string("white") : s.spriteName);
  if (!cell.known) {
    // No icon for this name yet: a badge in a colour of its own with the
    // name's first letters, so two unknown sprites never look alike.
    uint32_t h = 2166136261u;
    // An FNV-1a hash, wrapping in 32 bits, so a name keeps its colour from frame to frame; the
    // three low bytes become channels between 0.3 and 0.8.
    for (char ch : s.spriteName) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
    engine::Color c{0.3f + 0.5f * static_cast<float>(h & 0xff) / 255.0f, 0.3f + 0.5f * static_cast<float>((h >> 8) & 0xff) / 255.0f,
                    0.3f + 0.5f * static_cast<float>((h >> 16) & 0xff) / 255.0f, s.color.a};
    e.Box(r.min, r.max, c, std::min(r.Size().x, r.Size().y) * 0.2f);
    if (!font || s.spriteName.empty()) return;
    std::string initials;
    for (char ch : s.spriteName)
      if (std::isalnum(static_cast<unsigned char>(ch)) && initials.size() < 2) initials += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    float size = std::min(r.Size().x, r.Size().y) * 0.5f;
    TextLayout t = font->Layout(initials, size, 0.0f, TextAlign::Left);
    Vec2 origin = r.Center() - Vec2(t.size.x * 0.5f, -t.ascent + t.size.y * 0.5f);
    float pixelScale = glm::length(Vec2(e.toPixels[1]));
    float soft = std::clamp(0.9f * 40.0f / (size * pixelScale * 10.0f), 0.01f, 0.45f);
    for (const GlyphQuad& g : t.glyphs)
      e.Quad(origin + g.min, origin + g.max, {g.uvMin.x, g.uvMax.y}, {g.uvMax.x, g.uvMin.y}, {1, 1, 1, s.color.a},
             UiMode::Text, 0.5f, soft, 0.0f);
    return;
  }
  Vec2 a = r.min, b = r.max;
  Vec2 uvA(cell.u0, cell.v1), uvB(cell.u1, cell.v0);  // atlas rows run downward
  // Swapped before the fill is cut, so a horizontal fill still starts from the same side of the
  // widget while the picture is mirrored.
  if (s.flipX) std::swap(uvA.x, uvB.x);
  float f = engine::Clamp01(s.fillAmount);
  switch (s.fill) {
    case FillType::None: break;
    // Position and uv are cut by the same fraction, which crops the icon instead of squeezing it.
    // With f = 0.25, a width of 100 keeps its left 25, or its right 25 when inverted.
    case FillType::Horizontal:
      if (s.invertFill) {
        a.x = b.x - (b.x - a.x) * f;
        uvA.x = uvB.x - (uvB.x - uvA.x) * f;
      } else {
        b.x = a.x + (b.x - a.x) * f;
        uvB.x = uvA.x + (uvB.x - uvA.x) * f;
      }
      break;
    case FillType::Vertical:
      if (s.invertFill) {
        a.y = b.y - (b.y - a.y) * f;
        uvA.y = uvB.y - (uvB.y - uvA.y) * f;
      } else {
        b.y = a.y + (b.y - a.y) * f;
        uvB.y = uvA.y + (uvB.y - uvA.y) * f;
      }
      break;
    // The whole quad is sent and the shader discards what lies past the fraction, whose sign
    // carries the direction.
    case FillType::Radial:
      e.Quad(a, b, uvA, uvB, s.color, UiMode::RadialIcon, s.invertFill ? -f : f, (cell.u0 + cell.u1) * 0.5f,
             (cell.v0 + cell.v1) * 0.5f);
      return;
  }
  if (b.x <= a.x || b.y <= a.y) return;
  e.Quad(a, b, uvA, uvB, s.color, UiMode::Icon, 0, 0, 0);
}

}  // namespace

// The icons are left alone, so the atlas and its version carry over to the next frame.
void UiFrame::Clear() {
  vertices.clear();
  batches.clear();
  widgets = 0;
}

void BuildUiFrame(engine::Engine& engine, int width, int height, UiFrame& out) {
  out.Clear();
  std::vector<Root*> roots = Root::Live(engine);
  std::stable_sort(roots.begin(), roots.end(), [](Root* a, Root* b) { return a->sortOrder < b->sortOrder; });
  engine::ui::Font* defaultFont = engine.Service<FontLibrary>().Get(engine);
  for (Root* root : roots) {
    if (!root->isActiveAndEnabled()) continue;
    root->ApplyAnchors();
    float ppu = root->pixelsPerUnit();
    // Root space has its origin at the screen centre: in 1280 by 720 at 2 pixels per unit, (10,
    // -5) lands on (660, 350).
    engine::Mat4 rootToPixels = glm::translate(engine::Mat4(1.0f), {width * 0.5f, height * 0.5f, 0.0f}) *
                                glm::scale(engine::Mat4(1.0f), {ppu, ppu, 1.0f});
    for (const DrawEntry& entry : root->DrawList()) {
      Widget* w = entry.widget;
      if (w->kind() == WidgetKind::None) continue;
      ++out.widgets;
      size_t before = out.vertices.size();
      const engine::ui::Font* batchFont = nullptr;
      Emitter e{out, rootToPixels * w->ToRoot(), entry, height};
      switch (w->kind()) {
        case WidgetKind::None: break;
        case WidgetKind::Panel: EmitPanel(e, *static_cast<Panel*>(w)); break;
        case WidgetKind::Label: {
          auto* l = static_cast<Label*>(w);
          if (auto* font = engine.Service<FontLibrary>().Get(engine, l->fontName)) {
            EmitText(e, *l, *font);
            batchFont = font;
          }
          break;
        }
        case WidgetKind::Sprite:
          EmitSprite(e, *static_cast<Sprite*>(w), defaultFont);
          batchFont = defaultFont;
          break;
      }
      if (out.vertices.size() == before) continue;
      // Extend the last run when the clip is the same, else start a new one.
      UiBatch b;
      b.first = before;
      b.count = out.vertices.size() - before;
      b.clipped = entry.clipped;
      b.font = batchFont;
      if (entry.clipped) {
        // The clip is in root space, so the widget's own matrix is not applied. Sizes stop at 0
        // because glScissor rejects negative ones.
        Vec2 mn = Vec2(rootToPixels * Vec4(entry.clip.min, 0, 1)), mx = Vec2(rootToPixels * Vec4(entry.clip.max, 0, 1));
        b.clip[0] = static_cast<int>(std::floor(mn.x));
        b.clip[1] = static_cast<int>(std::floor(mn.y));
        b.clip[2] = std::max(0, static_cast<int>(std::ceil(mx.x - mn.x)));
        b.clip[3] = std::max(0, static_cast<int>(std::ceil(mx.y - mn.y)));
      }
      if (!out.batches.empty()) {
        UiBatch& last = out.batches.back();
        bool same = last.clipped == b.clipped &&
                    (!b.clipped || std::equal(std::begin(last.clip), std::end(last.clip), std::begin(b.clip)));
        // A run can hold only one font, but a batch without one fits anywhere: a panel, a label in
        // font F and another panel share one run, which takes F from the label. A label in font G
        // then starts the next.
        bool fontsAgree = !b.font || !last.font || b.font == last.font;
        if (same && fontsAgree && last.first + last.count == before) {
          last.count += b.count;
          if (!last.font) last.font = b.font;
          continue;
        }
      }
      out.batches.push_back(b);
    }
  }
}

}  // namespace front
