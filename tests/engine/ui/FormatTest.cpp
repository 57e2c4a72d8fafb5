/*
 * Follows text from a number to baked glyphs: values and placeholders are turned into strings,
 * bytes are decoded into code points, and a font measures, lays out and bakes them into its atlas.
 * The formatting tests are input and output pairs that need no setup, while the font tests load
 * the default font from the resource directory. The last test uses two font libraries side by
 * side, one baking in the frame as the reference and one baking off it.
 */
#include "engine/ui/Format.h"
#include "engine/ui/Font.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <thread>

using namespace engine::ui;

// The sign is not counted in the digits of "D4", so -42 becomes "-0042". A tie under "F0" goes to
// the even neighbour, 2.5 to "2", and -0.001 rounds to "0" without keeping its minus. LLONG_MIN is
// here because its positive counterpart does not fit in a long long, so code that negates first
// would overflow.
TEST(Format, NumberFormatsMatchTheScreensNotation) {
  struct Case {
    FormatArg value;
    const char* format;
    const char* expected;
  } cases[] = {
      {99999LL, "D6", "099999"},      {100000LL, "D6", "100000"},  {-42LL, "D4", "-0042"},
      {1234567LL, "N0", "1,234,567"}, {999LL, "N0", "999"},        {-1234.5, "N1", "-1,234.5"},
      {3.14159, "F2", "3.14"},        {2.5, "F0", "2"},            {-0.001, "F0", "0"},
      {7LL, "000", "007"},            {12345LL, "#,##0", "12,345"}, {0.5, "0.0", "0.5"},
      {0.25, "P0", "25%"},            {255LL, "X", "FF"},           {255LL, "x4", "00ff"},
      {LLONG_MIN, "D", "-9223372036854775808"}, {std::string("word"), "", "word"}, {1.5, "", "1.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatValue(c.value, c.format), c.expected) << c.format;
}

TEST(Format, PlaceholdersFillInAnyOrder) {
  EXPECT_EQ(StringFormat("Run {0} meters, {1:N0} coins", {1200LL, 2500LL}), "Run 1200 meters, 2,500 coins");
  EXPECT_EQ(StringFormat("{1} before {0}", {std::string("a"), std::string("b")}), "b before a");
  EXPECT_EQ(StringFormat("{{0}} is literal", {1LL}), "{0} is literal");
  // The number after the comma is a field width: 5 pads 42 with three spaces on the left, -5 puts
  // them on the right.
  EXPECT_EQ(StringFormat("[{0,5}] [{0,-5}]", {42LL}), "[   42] [42   ]");
  // A placeholder without its argument stays readable instead of failing.
  EXPECT_EQ(StringFormat("{0} and {3}", {1LL}), "1 and {3}");
  EXPECT_EQ(StringFormat("open {0", {1LL}), "open {0");
  EXPECT_EQ(PadDigits(5, 3), "005");
  EXPECT_EQ(GroupThousands(-1000), "-1,000");
}

TEST(Font, DecodesUtf8AndReplacesBrokenBytes) {
  EXPECT_EQ(DecodeUtf8("aé€"), (std::vector<uint32_t>{'a', 0xE9, 0x20AC}));
  EXPECT_EQ(DecodeUtf8("\xC3"), (std::vector<uint32_t>{0xFFFD}));
  // E2 82 opens a three-byte sequence that the 'x' cuts short. Each stray byte gives its own
  // U+FFFD, and the 'x' itself must not be swallowed.
  EXPECT_EQ(DecodeUtf8("\xE2\x82x"), (std::vector<uint32_t>{0xFFFD, 0xFFFD, 'x'}));
  // The literal is split because a hex escape takes every hex digit after it, and 'a' is one.
  EXPECT_EQ(DecodeUtf8("\xFF" "a"), (std::vector<uint32_t>{0xFFFD, 'a'}));
}

TEST(Font, BundledFontMeasuresAndBakesGlyphs) {
  FontLibrary fonts;
  Font* f = fonts.Get(RUNNER_RESOURCE_DIR, FontLibrary::kDefault);
  ASSERT_NE(f, nullptr);
  EXPECT_NEAR(f->MeasureLine("00", 40.0f), 2.0f * f->MeasureLine("0", 40.0f), 0.5f);
  EXPECT_NEAR(f->MeasureLine("W", 80.0f), 2.0f * f->MeasureLine("W", 40.0f), 0.5f);
  unsigned before = f->atlasVersion();
  TextLayout t = f->Layout("AB\nC", 32.0f, 0.0f, TextAlign::Center);
  EXPECT_EQ(t.lines, 2);
  ASSERT_EQ(t.glyphs.size(), 3u);
  // Laying out letters not used before has to bake them, and the version is how a holder of the
  // old atlas learns that it changed.
  EXPECT_GT(f->atlasVersion(), before);
  EXPECT_LT(t.glyphs[2].max.y, t.glyphs[0].min.y);  // the second line is below
  // Centred: the short line's glyph sits in the middle of the block.
  float mid = (t.glyphs[2].min.x + t.glyphs[2].max.x) * 0.5f;
  EXPECT_NEAR(mid, t.size.x * 0.5f, 4.0f);
  // A glyph the font lacks falls back to '?', never to nothing.
  EXPECT_EQ(f->Layout("\xF0\x9F\x98\x80", 32, 0, TextAlign::Left).glyphs.size(), 1u);
  // The checks above look at boxes only and would pass with an empty atlas, so this makes sure
  // some pixel was really filled.
  bool inked = false;
  for (uint8_t v : f->atlas()) inked |= v > 200;
  EXPECT_TRUE(inked);
}

TEST(Font, TextFromOutsideIsBakedOffTheFrameAndEndsAsIfBakedInIt) {
  const std::string name = "Łukasz Øyvind Šárka";
  FontLibrary inFrame, offFrame;
  Font* reference = inFrame.Get(RUNNER_RESOURCE_DIR, FontLibrary::kDefault);
  Font* f = offFrame.Get(RUNNER_RESOURCE_DIR, FontLibrary::kDefault);
  ASSERT_TRUE(reference && f);
  TextLayout want = reference->Layout(name, 32.0f, 0.0f, TextAlign::Left);

  f->Layout("Lukasz", 32.0f, 0.0f, TextAlign::Left);  // some letters are in the atlas already
  f->BakeOffFrame(name);
  TextLayout got = f->Layout(name, 32.0f, 0.0f, TextAlign::Left);
  // The bake may already be done by now, so both outcomes are accepted; only an incomplete layout
  // must have fewer glyphs.
  if (!got.complete) {
    EXPECT_LT(got.glyphs.size(), want.glyphs.size()) << "a glyph still baking is left out";
  }
  EXPECT_EQ(got.size.x, want.size.x) << "the gaps keep their width, so nothing moves when they fill";
  // A layout is a snapshot, so it has to be asked for again after each pause. The wait gives up
  // after 400 rounds of 5 ms, about two seconds.
  for (int wait = 0; !got.complete && wait < 400; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    got = f->Layout(name, 32.0f, 0.0f, TextAlign::Left);
  }
  ASSERT_TRUE(got.complete);
  ASSERT_EQ(got.glyphs.size(), want.glyphs.size());
  // The same boxes, and the same distance field inside each.
  auto ink = [](const Font& font, const GlyphQuad& q) {
    // Sums the atlas bytes inside a glyph's box, with the 0 to 1 coordinates scaled to pixels.
    // Sums are compared instead of coordinates because the two fonts baked their letters in a
    // different order, so a glyph may sit elsewhere in each atlas.
    long sum = 0;
    const int n = font.atlasSize();
    for (int y = static_cast<int>(q.uvMin.y * n); y < static_cast<int>(q.uvMax.y * n); ++y)
      for (int x = static_cast<int>(q.uvMin.x * n); x < static_cast<int>(q.uvMax.x * n); ++x)
        sum += font.atlas()[static_cast<size_t>(y * n + x)];
    return sum;
  };
  for (size_t i = 0; i < want.glyphs.size(); ++i) {
    EXPECT_EQ(got.glyphs[i].codepoint, want.glyphs[i].codepoint);
    EXPECT_EQ(got.glyphs[i].min, want.glyphs[i].min) << i;
    EXPECT_EQ(got.glyphs[i].max, want.glyphs[i].max) << i;
    EXPECT_EQ(ink(*f, got.glyphs[i]), ink(*reference, want.glyphs[i])) << i;
  }
  // Text whose glyphs are all in costs nothing further.
  unsigned version = f->atlasVersion();
  f->BakeOffFrame(name);
  EXPECT_TRUE(f->Layout(name, 32.0f, 0.0f, TextAlign::Left).complete);
  EXPECT_EQ(f->atlasVersion(), version);
}
