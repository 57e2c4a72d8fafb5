#include "front/IconPainter.h"

#include <gtest/gtest.h>

#include <set>

using namespace front;

namespace {

// Share of the square's pixels that are mostly opaque.
float Coverage(const std::vector<uint8_t>& rgba) {
  size_t inked = 0;
  for (size_t i = 3; i < rgba.size(); i += 4) inked += rgba[i] > 128;
  return static_cast<float>(inked) / static_cast<float>(rgba.size() / 4);
}

}  // namespace

TEST(IconPainter, EveryNameTheScreensUsePaintsADistinctIcon) {
  // Skill icons, tier slots and the everyday ones; matching ignores case and
  // finds the keyword inside a longer name.
  const char* names[] = {"chongci", "shield", "A_coins", "A_hgan", "A_gemsa", "up1", "up2", "coin", "key",
                         "pause", "magnet", "headstart2000", "scorebooster", "helmet", "chest", "Icon_Trophy",
                         "check", "close", "lock", "video", "settings", "star", "letter", "jetpack"};
  std::set<std::vector<uint8_t>> seen;
  for (const char* n : names) {
    std::vector<uint8_t> px;
    ASSERT_TRUE(PaintIcon(n, 48, px)) << n;
    ASSERT_EQ(px.size(), 48u * 48u * 4u);
    EXPECT_GT(Coverage(px), 0.05f) << n;
    seen.insert(px);
  }
  // Only "up1" and the generic slot look alike; everything else differs.
  EXPECT_GE(seen.size(), std::size(names) - 1);
  std::vector<uint8_t> a, b;
  PaintIcon("COIN", 32, a);
  PaintIcon("coin_big", 32, b);
  EXPECT_EQ(a, b);
}

TEST(IconPainter, UnknownNamesAreLeftForTheBadge) {
  std::vector<uint8_t> px;
  EXPECT_FALSE(PaintIcon("zq", 32, px));
  IconAtlas atlas;
  const IconAtlas::Cell& unknown = atlas.Get("zq");
  EXPECT_FALSE(unknown.known);
  unsigned v = atlas.version();
  const IconAtlas::Cell& coin = atlas.Get("coin");
  EXPECT_TRUE(coin.known);
  EXPECT_GT(atlas.version(), v);
  EXPECT_LT(coin.u0, coin.u1);
  EXPECT_EQ(&atlas.Get("coin"), &coin);  // painted once, then reused
  const IconAtlas::Cell& gem = atlas.Get("gem");
  EXPECT_TRUE(gem.u0 != coin.u0 || gem.v0 != coin.v0);
}

// Painted ahead, every icon is in the sheet before a screen asks, and the
// names that pick one painter share its cell instead of filling the sheet.
TEST(IconPainter, PaintedAheadNothingIsPaintedOnUseAndNamesShareTheirIcon) {
  IconAtlas atlas;
  atlas.PaintAhead();
  atlas.FinishPainting();
  const unsigned painted = atlas.version();
  EXPECT_EQ(painted, static_cast<unsigned>(IconPainterCount()));
  const IconAtlas::Cell& a = atlas.Get("A_coins");
  const IconAtlas::Cell& b = atlas.Get("coins");
  EXPECT_TRUE(a.known);
  EXPECT_EQ(a.u0, b.u0);
  EXPECT_EQ(a.v0, b.v0);
  EXPECT_TRUE(atlas.Get("Icon_Trophy").known);
  EXPECT_EQ(atlas.version(), painted);
  // Without painting ahead the same holds, painted on first use.
  IconAtlas lazy;
  const IconAtlas::Cell& c = lazy.Get("coin_big");
  EXPECT_EQ(lazy.Get("COIN").u0, c.u0);
  EXPECT_EQ(lazy.version(), 1u);
}

TEST(IconPainter, TheAppIconIsARoundedTileAtEverySize) {
  for (int size : {16, 48, 256}) {
    std::vector<uint8_t> px;
    PaintAppIcon(size, px);
    ASSERT_EQ(px.size(), static_cast<size_t>(size * size * 4));
    auto alpha = [&](int x, int y) { return px[static_cast<size_t>((y * size + x) * 4 + 3)]; };
    // Desktops draw it on any background: the corners outside the tile
    // stay clear, and everything inside is fully opaque.
    for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
      EXPECT_EQ(alpha(x, y), 0) << size << " at " << x << "," << y;
    for (int y = size / 4; y < size - size / 4; ++y)
      for (int x = size / 4; x < size - size / 4; ++x) ASSERT_EQ(alpha(x, y), 255) << size << " at " << x << "," << y;
  }
}
