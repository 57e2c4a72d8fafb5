#include "engine/ui/Label.h"

#include "engine/Engine.h"
#include "engine/ui/Format.h"

namespace engine::ui {

void Label::SetText(std::string text) { text_ = std::move(text); }

void Label::SetNumber(long long value) { text_ = std::to_string(value); }

void Label::SetDigits(long long value, int width) { text_ = PadDigits(value, width); }

void Label::Refresh() {
  // An incomplete layout waits for glyphs baked off the frame: it is laid again.
  if (haveLayout_ && layout_.complete && laidText_ == text_ && laidFont_ == fontName && laidSize_ == fontSize && laidWidth_ == maxWidth &&
      laidAlign_ == alignment && laidSpacing_ == lineSpacing && laidShrink_ == shrinkToFit)
    return;
  Font* font = engine().Service<FontLibrary>().Get(engine(), fontName);
  laidText_ = text_;
  laidFont_ = fontName;
  laidSize_ = fontSize;
  laidWidth_ = maxWidth;
  laidAlign_ = alignment;
  laidSpacing_ = lineSpacing;
  laidShrink_ = shrinkToFit;
  haveLayout_ = font != nullptr;
  scale_ = 1.0f;
  if (!font) return;
  float wrap = shrinkToFit ? 0.0f : maxWidth;
  layout_ = font->Layout(text_, fontSize, wrap, alignment, lineSpacing);
  if (shrinkToFit && maxWidth > 0.0f && layout_.size.x > maxWidth) scale_ = maxWidth / layout_.size.x;
}

const TextLayout* Label::layout() {
  Refresh();
  return haveLayout_ ? &layout_ : nullptr;
}

float Label::layoutScale() {
  Refresh();
  return scale_;
}

Vec2 Label::printedSize() {
  Refresh();
  if (!haveLayout_) return Vec2(0.0f);
  Vec2 s = layout_.size * scale_;
  if (autoSize) size = s;
  return s;
}

Vec2 Label::layoutOrigin() {
  Vec2 printed = printedSize();
  Rect r = LocalRect();
  // The block sits in the rectangle by the alignment horizontally and by
  // the pivot vertically; the origin is the first baseline's left end.
  float x = alignment == TextAlign::Left ? r.min.x
            : alignment == TextAlign::Center ? r.Center().x - printed.x * 0.5f
                                             : r.max.x - printed.x;
  float fy = PivotFraction(pivot).y;
  float top = autoSize ? r.max.y : r.max.y - (r.Size().y - printed.y) * (1.0f - fy);
  return {x, top - layout_.ascent * scale_};
}

}  // namespace engine::ui
