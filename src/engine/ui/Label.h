// A line or block of text in the bundled font. Its size follows the text
// (unless autoSize is off, when the text aligns inside the given size).
#pragma once

#include "engine/ui/Font.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

enum class TextEffect { None, Shadow, Outline };

class Label : public Widget {
 public:
  WidgetKind kind() const override { return WidgetKind::Label; }

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  // Common number displays.
  void SetNumber(long long value);           // "1234"
  void SetDigits(long long value, int width);  // zero-padded: "001234"

  float fontSize = 32.0f;
  std::string fontName = FontLibrary::kDefault;
  TextAlign alignment = TextAlign::Left;
  float maxWidth = 0.0f;      // wrap width; 0 keeps one line per '\n'
  float lineSpacing = 1.2f;
  bool autoSize = true;       // size follows the printed text
  // Shrink the text (never grow) so one line fits maxWidth; for prices and counters.
  bool shrinkToFit = false;
  TextEffect effect = TextEffect::None;
  Color effectColor{0.0f, 0.0f, 0.0f, 0.6f};

  // The laid-out glyphs in the label's space (pivot applied), laid out again
  // only when the text or its settings changed. Null without a font.
  const TextLayout* layout();
  // Where the layout's origin (first baseline, left) sits in the label's space.
  Vec2 layoutOrigin();
  // The scale applied to the layout (below 1 when shrinkToFit shrank it).
  float layoutScale();
  // The printed size in UI units (0 without a font).
  Vec2 printedSize();

 private:
  void Refresh();
  std::string text_;
  TextLayout layout_;
  bool haveLayout_ = false;
  std::string laidText_, laidFont_;
  float laidSize_ = -1.0f, laidWidth_ = -1.0f, laidSpacing_ = -1.0f, scale_ = 1.0f;
  TextAlign laidAlign_ = TextAlign::Left;
  bool laidShrink_ = false;
};

}  // namespace engine::ui
