/*
 * Paints icons in software and packs them into one sheet. A sprite name is matched against a table
 * of keywords, and the painter found there layers signed-distance shapes on a small RGBA canvas,
 * later shapes over earlier ones. The atlas runs each painter at most once, copies the result into
 * the next free cell and remembers the cell by painter and by name. Painting can run ahead on a
 * worker thread; the atlas has no lock, so a lookup first joins that thread.
 */
#include "front/IconPainter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

namespace front {
namespace {

// Channels run from 0 to 1 and are not premultiplied; a scales the coverage of the shape being
// filled.
struct Rgba {
  float r, g, b, a;
};

constexpr Rgba kGold{1.0f, 0.80f, 0.15f, 1}, kGoldDark{0.78f, 0.52f, 0.05f, 1}, kWhite{1, 1, 1, 1};
constexpr Rgba kGem{0.25f, 0.85f, 0.35f, 1}, kGemDark{0.08f, 0.55f, 0.2f, 1}, kBlue{0.2f, 0.55f, 1.0f, 1};
constexpr Rgba kRed{0.92f, 0.22f, 0.2f, 1}, kDark{0.15f, 0.15f, 0.2f, 1}, kGrey{0.6f, 0.62f, 0.68f, 1};
constexpr Rgba kPurple{0.62f, 0.3f, 0.9f, 1}, kBrown{0.6f, 0.38f, 0.18f, 1}, kOrange{1.0f, 0.55f, 0.1f, 1};

// A canvas in unit coordinates: (0,0) bottom-left, (1,1) top-right. Shapes
// are signed-distance functions blended with a one-pixel soft edge.
class Canvas {
 public:
  // Sizes the caller's buffer and clears it to transparent black, so old contents are lost. The
  // canvas keeps only a reference, and the buffer must outlive it.
  Canvas(int size, std::vector<uint8_t>& px) : n_(size), px_(px) { px_.assign(static_cast<size_t>(size * size * 4), 0); }
  using Sdf = std::function<float(float, float)>;
  // Evaluates d at each pixel centre, negative meaning inside, and blends c over what is already
  // there. It visits the whole canvas for even the smallest shape, so the cost grows with the
  // number of shapes times the pixel count.
  void Fill(const Sdf& d, Rgba c) {
    // The soft edge is 1.5 pixels wide and centred on the outline. On a 100-pixel canvas aa is
    // 0.015: a distance of -0.0075 or less covers fully, 0 covers half, and 0.0075 or more leaves
    // the pixel alone.
    float aa = 1.5f / static_cast<float>(n_);
    for (int y = 0; y < n_; ++y)
      for (int x = 0; x < n_; ++x) {
        float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(n_);
        // Row 0 is the top of the image while v grows upwards, so the row is flipped: on a 4-pixel
        // canvas y = 0 gives v = 0.875.
        float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(n_);
        float dist = d(u, v);
        float cover = std::clamp(0.5f - dist / aa, 0.0f, 1.0f) * c.a;
        if (cover <= 0.0f) continue;
        uint8_t* p = &px_[static_cast<size_t>((y * n_ + x) * 4)];
        float da = static_cast<float>(p[3]) / 255.0f;
        // Source-over blending with straight alpha. Dividing by the new alpha keeps the colour
        // from darkening at soft edges: white at half cover on an empty pixel gives alpha 0.5 and
        // colour 0.5 / 0.5 = 1, still pure white.
        float oa = cover + da * (1.0f - cover);
        for (int k = 0; k < 3; ++k) {
          float src = k == 0 ? c.r : k == 1 ? c.g : c.b;
          float dst = static_cast<float>(p[k]) / 255.0f;
          float o = oa > 0 ? (src * cover + dst * da * (1.0f - cover)) / oa : 0;
          p[k] = static_cast<uint8_t>(std::clamp(o, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
        p[3] = static_cast<uint8_t>(oa * 255.0f + 0.5f);
      }
  }
  void Circle(float cx, float cy, float r, Rgba c) {
    Fill([=](float u, float v) { return std::hypot(u - cx, v - cy) - r; }, c);
  }
  // r is the radius of the band's centre line and w its full width, so the ring reaches from r -
  // w/2 to r + w/2.
  void Ring(float cx, float cy, float r, float w, Rgba c) {
    Fill([=](float u, float v) { return std::fabs(std::hypot(u - cx, v - cy) - r) - w * 0.5f; }, c);
  }
  // Takes two opposite corners, lower left first, and a corner radius of at most half the shorter
  // side.
  void Box(float x0, float y0, float x1, float y1, float radius, Rgba c) {
    Fill([=](float u, float v) {
           float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
           float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
           float qx = std::fabs(u - cx) - hx, qy = std::fabs(v - cy) - hy;
           // The box is shrunk by the radius, measured, then grown back by it, which rounds the
           // corners. The hypot term is the distance outside the shrunk box and the min term the
           // negative depth inside it; one of them is zero at every point.
           return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
         },
         c);
  }
  // Measures the distance to the nearest point of the segment. Clamping t to its ends gives round
  // caps that reach w/2 past them. The ends must differ, because their squared distance is the
  // divisor.
  void Line(float x0, float y0, float x1, float y1, float w, Rgba c) {
    Fill([=](float u, float v) {
           float dx = x1 - x0, dy = y1 - y0;
           float t = std::clamp(((u - x0) * dx + (v - y0) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
           return std::hypot(u - x0 - t * dx, v - y0 - t * dy) - w * 0.5f;
         },
         c);
  }
  // A convex or concave polygon (even-odd), points in order.
  void Polygon(std::vector<std::pair<float, float>> pts, Rgba c) {
    // Combines the distance to the nearest edge with an inside test that flips at each edge
    // crossed by a ray to the right. j trails i and starts at the last point, so the outline
    // closes by itself; repeating the first point would make an edge of zero length.
    Fill([pts](float u, float v) {
           float d = 1e9f;
           bool inside = false;
           for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
             auto [xi, yi] = pts[i];
             auto [xj, yj] = pts[j];
             float dx = xj - xi, dy = yj - yi;
             float t = std::clamp(((u - xi) * dx + (v - yi) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
             d = std::min(d, std::hypot(u - xi - t * dx, v - yi - t * dy));
             // Comparing with > on both ends counts a corner lying exactly on the ray once and
             // skips level edges, whose height would be a zero divisor. For the "play" triangle at
             // (0.4, 0.5), the tip at (0.82, 0.5) counts for the upper edge only: one flip, so
             // inside.
             if (((yi > v) != (yj > v)) && (u < (xj - xi) * (v - yi) / (yj - yi) + xi)) inside = !inside;
           }
           return inside ? -d : d;
         },
         c);
  }
  // Alternates outer corners at r with inner ones at 0.45 r, starting straight up. Five points
  // give ten corners, 36 degrees apart.
  void Star(float cx, float cy, float r, int points, Rgba c) {
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < points * 2; ++i) {
      float a = 3.14159265f * 0.5f + 3.14159265f * static_cast<float>(i) / static_cast<float>(points);
      float rr = i % 2 == 0 ? r : r * 0.45f;
      pts.emplace_back(cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    Polygon(pts, c);
  }

 private:
  int n_;
  std::vector<uint8_t>& px_;
};

// The dark disc goes first and sits 0.02 lower, so only a thin crescent of it shows below the gold
// one as a rim. The other sizes scale with r; that offset does not.
void Coin(Canvas& c, float cx, float cy, float r) {
  c.Circle(cx, cy - 0.02f, r, kGoldDark);
  c.Circle(cx, cy, r, kGold);
  c.Ring(cx, cy, r * 0.72f, r * 0.12f, kGoldDark);
  c.Box(cx - r * 0.12f, cy - r * 0.4f, cx + r * 0.12f, cy + r * 0.4f, r * 0.06f, kGoldDark);
}

// The dark outline is painted first and the smaller main shape over it, leaving a dark border; the
// white facet goes on top.
void Gem(Canvas& c, Rgba main, Rgba dark) {
  c.Polygon({{0.5f, 0.08f}, {0.9f, 0.6f}, {0.72f, 0.85f}, {0.28f, 0.85f}, {0.1f, 0.6f}}, dark);
  c.Polygon({{0.5f, 0.16f}, {0.82f, 0.6f}, {0.68f, 0.78f}, {0.32f, 0.78f}, {0.18f, 0.6f}}, main);
  c.Polygon({{0.32f, 0.78f}, {0.5f, 0.6f}, {0.68f, 0.78f}}, kWhite);
}

using Painter = std::function<void(Canvas&)>;

// Built once, on the first call. A painter's position here is its index everywhere else, including
// the atlas's slots, so the table must stay unchanged while the program runs. Keywords match
// anywhere in a name: "coins" has to precede "coin", "headstart" has to precede "star", and the
// plain backings stand last so that "playbutton" gets the triangle.
const std::vector<std::pair<std::string, Painter>>& Painters() {
  // Keywords are tried in order, so compound names come first.
  static const std::vector<std::pair<std::string, Painter>> p = {
      {"up2", [](Canvas& c) { c.Box(0.1f, 0.25f, 0.9f, 0.75f, 0.12f, kGem); }},
      {"up1", [](Canvas& c) { c.Box(0.1f, 0.25f, 0.9f, 0.75f, 0.12f, {0.3f, 0.32f, 0.38f, 1}); }},
      {"background", [](Canvas& c) { c.Box(0.02f, 0.02f, 0.98f, 0.98f, 0.12f, kWhite); }},
      {"magnet", [](Canvas& c) {
         c.Ring(0.5f, 0.55f, 0.26f, 0.16f, kRed);
         c.Box(0.16f, 0.18f, 0.5f, 0.55f, 0.0f, {0, 0, 0, 0});
         c.Box(0.16f, 0.2f, 0.32f, 0.55f, 0.02f, kRed);
         c.Box(0.68f, 0.2f, 0.84f, 0.55f, 0.02f, kRed);
         c.Box(0.16f, 0.12f, 0.32f, 0.24f, 0.02f, kGrey);
         c.Box(0.68f, 0.12f, 0.84f, 0.24f, 0.02f, kGrey);
       }},
      {"shield", [](Canvas& c) {
         c.Polygon({{0.5f, 0.06f}, {0.86f, 0.34f}, {0.86f, 0.82f}, {0.5f, 0.94f}, {0.14f, 0.82f}, {0.14f, 0.34f}}, kBlue);
         c.Polygon({{0.5f, 0.16f}, {0.76f, 0.38f}, {0.76f, 0.76f}, {0.5f, 0.85f}}, {0.55f, 0.8f, 1, 1});
       }},
      {"chongci", [](Canvas& c) {  // the sprint skill: a bolt
         c.Polygon({{0.58f, 0.95f}, {0.2f, 0.45f}, {0.46f, 0.45f}, {0.36f, 0.05f}, {0.8f, 0.58f}, {0.54f, 0.58f}}, kOrange);
       }},
      {"sprint", [](Canvas& c) {
         c.Polygon({{0.58f, 0.95f}, {0.2f, 0.45f}, {0.46f, 0.45f}, {0.36f, 0.05f}, {0.8f, 0.58f}, {0.54f, 0.58f}}, kOrange);
       }},
      {"bolt", [](Canvas& c) {
         c.Polygon({{0.58f, 0.95f}, {0.2f, 0.45f}, {0.46f, 0.45f}, {0.36f, 0.05f}, {0.8f, 0.58f}, {0.54f, 0.58f}}, kGold);
       }},
      {"jetpack", [](Canvas& c) {
         c.Box(0.22f, 0.3f, 0.46f, 0.85f, 0.1f, kGrey);
         c.Box(0.54f, 0.3f, 0.78f, 0.85f, 0.1f, kGrey);
         c.Polygon({{0.26f, 0.3f}, {0.42f, 0.3f}, {0.34f, 0.06f}}, kOrange);
         c.Polygon({{0.58f, 0.3f}, {0.74f, 0.3f}, {0.66f, 0.06f}}, kOrange);
       }},
      {"headstart", [](Canvas& c) {
         c.Polygon({{0.5f, 0.95f}, {0.75f, 0.6f}, {0.75f, 0.25f}, {0.25f, 0.25f}, {0.25f, 0.6f}}, kWhite);
         c.Circle(0.5f, 0.6f, 0.09f, kBlue);
         c.Polygon({{0.3f, 0.25f}, {0.7f, 0.25f}, {0.5f, 0.02f}}, kOrange);
       }},
      {"booster", [](Canvas& c) {
         c.Star(0.5f, 0.52f, 0.42f, 5, kPurple);
         c.Box(0.42f, 0.36f, 0.58f, 0.68f, 0.03f, kWhite);
         c.Box(0.34f, 0.44f, 0.66f, 0.6f, 0.03f, kWhite);
       }},
      {"hgan", [](Canvas& c) {  // the score skill: a star with a plus
         c.Star(0.5f, 0.52f, 0.44f, 5, kGold);
         c.Box(0.43f, 0.36f, 0.57f, 0.66f, 0.03f, kWhite);
         c.Box(0.35f, 0.44f, 0.65f, 0.58f, 0.03f, kWhite);
       }},
      {"score", [](Canvas& c) { c.Star(0.5f, 0.52f, 0.44f, 5, kGold); }},
      {"multiplier", [](Canvas& c) {
         c.Circle(0.5f, 0.5f, 0.44f, kOrange);
         c.Line(0.32f, 0.32f, 0.68f, 0.68f, 0.12f, kWhite);
         c.Line(0.32f, 0.68f, 0.68f, 0.32f, 0.12f, kWhite);
       }},
      {"coins", [](Canvas& c) {
         Coin(c, 0.36f, 0.38f, 0.26f);
         Coin(c, 0.64f, 0.5f, 0.26f);
         Coin(c, 0.46f, 0.64f, 0.26f);
       }},
      {"coin", [](Canvas& c) { Coin(c, 0.5f, 0.52f, 0.42f); }},
      {"gem", [](Canvas& c) { Gem(c, kGem, kGemDark); }},
      {"key", [](Canvas& c) {
         c.Ring(0.32f, 0.66f, 0.17f, 0.1f, kGold);
         c.Line(0.44f, 0.54f, 0.84f, 0.14f, 0.1f, kGold);
         c.Line(0.7f, 0.28f, 0.8f, 0.38f, 0.08f, kGold);
         c.Line(0.78f, 0.2f, 0.88f, 0.3f, 0.08f, kGold);
       }},
      {"helm", [](Canvas& c) {
         // Taking the max of two distances keeps only what lies inside both: here a disc and the
         // half plane above v = 0.4, which leaves a dome.
         c.Fill([](float u, float v) { return std::max(std::hypot(u - 0.5f, v - 0.4f) - 0.4f, 0.4f - v); }, kRed);
         c.Box(0.08f, 0.32f, 0.92f, 0.42f, 0.04f, kDark);
         c.Box(0.45f, 0.42f, 0.55f, 0.8f, 0.02f, kWhite);
       }},
      {"chest", [](Canvas& c) {
         c.Box(0.12f, 0.16f, 0.88f, 0.58f, 0.04f, kBrown);
         c.Box(0.12f, 0.58f, 0.88f, 0.82f, 0.12f, {0.72f, 0.48f, 0.22f, 1});
         // The gold band spans 0.52 to 0.6 and so hides the seam between body and lid at 0.58.
         c.Box(0.12f, 0.52f, 0.88f, 0.6f, 0.0f, kGold);
         c.Box(0.44f, 0.4f, 0.56f, 0.62f, 0.02f, kGold);
       }},
      {"box", [](Canvas& c) {
         c.Box(0.14f, 0.12f, 0.86f, 0.7f, 0.05f, kPurple);
         c.Box(0.1f, 0.62f, 0.9f, 0.8f, 0.04f, {0.75f, 0.45f, 1, 1});
         c.Box(0.44f, 0.12f, 0.56f, 0.8f, 0.0f, kGold);
         // Adding 1 below v = 0.8 pushes those points far outside the ring, so the bow stops
         // sharply at the lid's top edge.
         c.Fill([](float u, float v) { return std::fabs(std::hypot(u - 0.5f, v - 0.92f) - 0.2f) - 0.04f + (v < 0.8f ? 1.0f : 0.0f); },
                kGold);
       }},
      {"gift", [](Canvas& c) {
         c.Box(0.14f, 0.12f, 0.86f, 0.66f, 0.05f, kRed);
         c.Box(0.1f, 0.6f, 0.9f, 0.78f, 0.04f, {1, 0.4f, 0.4f, 1});
         c.Box(0.44f, 0.12f, 0.56f, 0.78f, 0.0f, kGold);
         c.Ring(0.38f, 0.86f, 0.09f, 0.05f, kGold);
         c.Ring(0.62f, 0.86f, 0.09f, 0.05f, kGold);
       }},
      {"trophy", [](Canvas& c) {
         // A disc cut off above v = 0.9 makes the flat-topped cup. Its lowest point is 0.42, and
         // the stem reaches up to 0.45 so that no gap shows.
         c.Fill([](float u, float v) { return std::max(std::hypot(u - 0.5f, v - 0.72f) - 0.3f, v - 0.9f); }, kGold);
         c.Box(0.44f, 0.22f, 0.56f, 0.45f, 0.0f, kGold);
         c.Box(0.3f, 0.1f, 0.7f, 0.22f, 0.03f, kGoldDark);
         c.Ring(0.2f, 0.7f, 0.1f, 0.05f, kGold);
         c.Ring(0.8f, 0.7f, 0.1f, 0.05f, kGold);
       }},
      {"achieve", [](Canvas& c) {
         c.Circle(0.5f, 0.58f, 0.32f, kGold);
         c.Star(0.5f, 0.58f, 0.22f, 5, kWhite);
         c.Polygon({{0.3f, 0.3f}, {0.42f, 0.3f}, {0.36f, 0.04f}, {0.26f, 0.12f}}, kRed);
         c.Polygon({{0.58f, 0.3f}, {0.7f, 0.3f}, {0.74f, 0.12f}, {0.64f, 0.04f}}, kRed);
       }},
      {"task", [](Canvas& c) {
         c.Box(0.18f, 0.08f, 0.82f, 0.9f, 0.06f, kWhite);
         for (float y : {0.7f, 0.5f, 0.3f}) {
           // Two strokes share their low point and form a tick: for y = 0.7 they run from (0.28,
           // 0.7) down to (0.36, 0.64) and up to (0.44, 0.76).
           c.Line(0.28f, y, 0.36f, y - 0.06f, 0.05f, kGem);
           c.Line(0.36f, y - 0.06f, 0.44f, y + 0.06f, 0.05f, kGem);
           c.Box(0.5f, y - 0.03f, 0.74f, y + 0.03f, 0.02f, kGrey);
         }
       }},
      {"mission", [](Canvas& c) {
         c.Box(0.18f, 0.08f, 0.82f, 0.9f, 0.06f, kWhite);
         for (float y : {0.7f, 0.5f, 0.3f}) c.Box(0.28f, y - 0.03f, 0.72f, y + 0.03f, 0.02f, kGrey);
       }},
      {"pause", [](Canvas& c) {
         c.Box(0.26f, 0.18f, 0.42f, 0.82f, 0.04f, kWhite);
         c.Box(0.58f, 0.18f, 0.74f, 0.82f, 0.04f, kWhite);
       }},
      {"play", [](Canvas& c) { c.Polygon({{0.28f, 0.15f}, {0.82f, 0.5f}, {0.28f, 0.85f}}, kWhite); }},
      {"close", [](Canvas& c) {
         c.Line(0.25f, 0.25f, 0.75f, 0.75f, 0.14f, kWhite);
         c.Line(0.25f, 0.75f, 0.75f, 0.25f, 0.14f, kWhite);
       }},
      {"check", [](Canvas& c) {
         c.Line(0.18f, 0.52f, 0.42f, 0.26f, 0.14f, kGem);
         c.Line(0.42f, 0.26f, 0.84f, 0.76f, 0.14f, kGem);
       }},
      {"tick", [](Canvas& c) {
         c.Line(0.18f, 0.52f, 0.42f, 0.26f, 0.14f, kGem);
         c.Line(0.42f, 0.26f, 0.84f, 0.76f, 0.14f, kGem);
       }},
      {"lock", [](Canvas& c) {
         // The shackle is a full ring; the body painted after it hides the part below v = 0.58,
         // leaving an arch.
         c.Ring(0.5f, 0.6f, 0.2f, 0.08f, kGrey);
         c.Box(0.22f, 0.12f, 0.78f, 0.58f, 0.06f, kGold);
         c.Circle(0.5f, 0.38f, 0.06f, kDark);
       }},
      {"back", [](Canvas& c) {
         c.Polygon({{0.15f, 0.5f}, {0.5f, 0.85f}, {0.5f, 0.62f}, {0.85f, 0.62f}, {0.85f, 0.38f}, {0.5f, 0.38f}, {0.5f, 0.15f}}, kWhite);
       }},
      {"left", [](Canvas& c) { c.Polygon({{0.2f, 0.5f}, {0.7f, 0.88f}, {0.7f, 0.12f}}, kWhite); }},
      {"right", [](Canvas& c) { c.Polygon({{0.8f, 0.5f}, {0.3f, 0.88f}, {0.3f, 0.12f}}, kWhite); }},
      {"up", [](Canvas& c) { c.Polygon({{0.5f, 0.85f}, {0.12f, 0.3f}, {0.88f, 0.3f}}, kWhite); }},
      {"down", [](Canvas& c) { c.Polygon({{0.5f, 0.15f}, {0.12f, 0.7f}, {0.88f, 0.7f}}, kWhite); }},
      {"video", [](Canvas& c) {
         c.Box(0.1f, 0.25f, 0.66f, 0.75f, 0.08f, kWhite);
         c.Polygon({{0.66f, 0.5f}, {0.9f, 0.72f}, {0.9f, 0.28f}}, kWhite);
       }},
      {"ad", [](Canvas& c) {
         c.Box(0.1f, 0.25f, 0.66f, 0.75f, 0.08f, kWhite);
         c.Polygon({{0.66f, 0.5f}, {0.9f, 0.72f}, {0.9f, 0.28f}}, kWhite);
       }},
      {"sound", [](Canvas& c) {
         c.Polygon({{0.12f, 0.38f}, {0.3f, 0.38f}, {0.52f, 0.16f}, {0.52f, 0.84f}, {0.3f, 0.62f}, {0.12f, 0.62f}}, kWhite);
         // The sound wave is a ring around the centre, kept only to the right of u = 0.56.
         c.Fill([](float u, float v) { return std::max(std::fabs(std::hypot(u - 0.5f, v - 0.5f) - 0.26f) - 0.04f, 0.56f - u); }, kWhite);
       }},
      {"music", [](Canvas& c) {
         c.Circle(0.32f, 0.26f, 0.12f, kWhite);
         c.Circle(0.72f, 0.36f, 0.12f, kWhite);
         c.Line(0.42f, 0.28f, 0.42f, 0.82f, 0.06f, kWhite);
         c.Line(0.82f, 0.38f, 0.82f, 0.92f, 0.06f, kWhite);
         c.Line(0.42f, 0.82f, 0.82f, 0.92f, 0.1f, kWhite);
       }},
      {"setting", [](Canvas& c) {
         // The star's inner corners lie at 0.44 * 0.45 = 0.198, well within the 0.32 disc painted
         // next, so just the eight tips stick out as teeth.
         c.Star(0.5f, 0.5f, 0.44f, 8, kGrey);
         c.Circle(0.5f, 0.5f, 0.32f, kGrey);
         c.Circle(0.5f, 0.5f, 0.13f, kDark);
       }},
      {"gear", [](Canvas& c) {
         c.Star(0.5f, 0.5f, 0.44f, 8, kGrey);
         c.Circle(0.5f, 0.5f, 0.32f, kGrey);
         c.Circle(0.5f, 0.5f, 0.13f, kDark);
       }},
      {"heart", [](Canvas& c) {
         c.Circle(0.34f, 0.62f, 0.2f, kRed);
         c.Circle(0.66f, 0.62f, 0.2f, kRed);
         c.Polygon({{0.15f, 0.56f}, {0.85f, 0.56f}, {0.5f, 0.12f}}, kRed);
       }},
      {"star", [](Canvas& c) { c.Star(0.5f, 0.52f, 0.45f, 5, kGold); }},
      {"rank", [](Canvas& c) {
         c.Box(0.1f, 0.1f, 0.36f, 0.5f, 0.03f, kGrey);
         c.Box(0.37f, 0.1f, 0.63f, 0.7f, 0.03f, kGold);
         c.Box(0.64f, 0.1f, 0.9f, 0.4f, 0.03f, kBrown);
       }},
      {"character", [](Canvas& c) {
         c.Circle(0.5f, 0.7f, 0.18f, {0.96f, 0.76f, 0.6f, 1});
         c.Fill([](float u, float v) { return std::max(std::hypot(u - 0.5f, v - 0.1f) - 0.38f, v - 0.5f); }, kBlue);
       }},
      {"letter", [](Canvas& c) {
         c.Box(0.12f, 0.12f, 0.88f, 0.88f, 0.14f, kWhite);
         c.Box(0.18f, 0.18f, 0.82f, 0.82f, 0.1f, kOrange);
       }},
      {"slot", [](Canvas& c) { c.Box(0.1f, 0.25f, 0.9f, 0.75f, 0.12f, {0.3f, 0.32f, 0.38f, 1}); }},
      {"circle", [](Canvas& c) { c.Circle(0.5f, 0.5f, 0.48f, kWhite); }},
      {"glow", [](Canvas& c) {
         // Ten discs of 10% white pile up towards the middle: the outermost band gets one layer,
         // while the centre gets all ten and reaches about 1 - 0.9^10 = 65% opacity.
         for (int i = 10; i > 0; --i) c.Circle(0.5f, 0.5f, 0.05f * static_cast<float>(i), {1, 1, 1, 0.1f});
       }},
      {"white", [](Canvas& c) { c.Box(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, kWhite); }},
      {"button", [](Canvas& c) { c.Box(0.02f, 0.02f, 0.98f, 0.98f, 0.2f, kWhite); }},
      {"bg", [](Canvas& c) { c.Box(0.02f, 0.02f, 0.98f, 0.98f, 0.12f, kWhite); }},
  };
  return p;
}

}  // namespace

// Returns the index of the first keyword contained in the lowercased name, or -1 when none is, as
// for an empty name. "Icon_HeadStart" becomes "icon_headstart" and stops at "headstart" before
// "star" is tried.
int IconPainterFor(const std::string& spriteName) {
  std::string n;
  // The cast matters for bytes above 127: where char is signed they would be negative, which
  // tolower does not accept.
  for (char ch : spriteName) n += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  const auto& painters = Painters();
  for (size_t i = 0; i < painters.size(); ++i)
    if (n.find(painters[i].first) != std::string::npos) return static_cast<int>(i);
  return -1;
}

int IconPainterCount() { return static_cast<int>(Painters().size()); }

namespace {

// The index is not checked here; callers pass one from 0 to IconPainterCount() - 1.
void PaintWith(int painter, int size, std::vector<uint8_t>& rgba) {
  Canvas c(size, rgba);
  Painters()[static_cast<size_t>(painter)].second(c);
}

}  // namespace

// For an unknown name rgba is left untouched; otherwise it is resized to size * size * 4 bytes and
// overwritten.
bool PaintIcon(const std::string& spriteName, int size, std::vector<uint8_t>& rgba) {
  int painter = IconPainterFor(spriteName);
  if (painter < 0) return false;
  PaintWith(painter, size, rgba);
  return true;
}

// Paints back to front, bypassing the keyword table: tile, sky, mountains, track and, last, the
// coin.
void PaintAppIcon(int size, std::vector<uint8_t>& rgba) {
  Canvas c(size, rgba);
  const Rgba ground{0.22f, 0.55f, 0.25f, 1}, sky{0.38f, 0.68f, 0.95f, 1}, rock{0.45f, 0.47f, 0.55f, 1};
  c.Box(0.04f, 0.04f, 0.96f, 0.96f, 0.2f, ground);
  // The sky keeps the tile's rounded top corners but meets the ground square.
  c.Box(0.04f, 0.46f, 0.96f, 0.96f, 0.2f, sky);
  c.Box(0.04f, 0.46f, 0.96f, 0.7f, 0.0f, sky);
  c.Polygon({{0.04f, 0.46f}, {0.3f, 0.76f}, {0.58f, 0.46f}}, rock);
  // The snow cap shares the mountain's peak, and its lower corners lie on the slopes: at u = 0.22
  // the left slope is about 0.67 high.
  c.Polygon({{0.3f, 0.76f}, {0.22f, 0.67f}, {0.38f, 0.67f}}, kWhite);
  c.Polygon({{0.42f, 0.46f}, {0.72f, 0.7f}, {0.96f, 0.46f}}, rock);
  c.Polygon({{0.72f, 0.7f}, {0.65f, 0.64f}, {0.79f, 0.64f}}, kWhite);
  // The track runs to the horizon; its bottom corners stay inside the tile's.
  c.Polygon({{0.2f, 0.06f}, {0.8f, 0.06f}, {0.54f, 0.46f}, {0.46f, 0.46f}}, {0.5f, 0.36f, 0.24f, 1});
  // The rails narrow from 0.2 apart at the bottom to 0.026 at the horizon, which gives the track
  // its depth.
  c.Line(0.4f, 0.06f, 0.487f, 0.46f, 0.03f, {0.93f, 0.87f, 0.7f, 1});
  c.Line(0.6f, 0.06f, 0.513f, 0.46f, 0.03f, {0.93f, 0.87f, 0.7f, 1});
  Coin(c, 0.5f, 0.3f, 0.15f);
}

// The sheet starts fully transparent, with one empty slot for each painter. Asking for the count
// also builds the painter table, before a worker thread can exist.
IconAtlas::IconAtlas()
    : pixels_(static_cast<size_t>(kSize) * kSize * 4, 0), byPainter_(static_cast<size_t>(IconPainterCount())) {}

// The worker uses this object's members, and destroying a std::thread that is still joinable ends
// the program, so it is joined first.
IconAtlas::~IconAtlas() { FinishPainting(); }

// Does nothing while an earlier worker has not been joined. The worker holds a plain pointer to
// this atlas, which must therefore stay in place until then.
void IconAtlas::PaintAhead() {
  if (ahead_.joinable()) return;
  // Only this thread touches the atlas until FinishPainting joins it.
  ahead_ = std::thread([this] {
    for (int i = 0; i < IconPainterCount(); ++i) Painted(i);
  });
}

// Blocks until the worker is done. Calling it again, or without a worker, returns at once.
void IconAtlas::FinishPainting() {
  if (ahead_.joinable()) ahead_.join();
}

// Gives the painter's cell, painting it on first use. It takes no lock: it runs either on the
// worker or, through Get, after the join.
const IconAtlas::Cell& IconAtlas::Painted(int painter) {
  std::optional<Cell>& slot = byPainter_[static_cast<size_t>(painter)];
  if (slot) return *slot;
  Cell cell;
  const int perRow = kSize / kCell;
  // Once the sheet is full a default Cell is stored in the slot instead, so the painter is not
  // tried again.
  if (next_ < perRow * perRow) {
    // The icon is 4 pixels smaller than its cell and inset by 2, so neighbours stay 4 clear pixels
    // apart and smooth sampling at an edge does not pick up the next icon.
    const int s = kCell - 4;
    std::vector<uint8_t> icon;
    PaintWith(painter, s, icon);
    // Cells fill row by row: with 8 to a row, number 10, counted from 0, goes to column 2 of row
    // 1.
    int cx = (next_ % perRow) * kCell + 2, cy = (next_ / perRow) * kCell + 2;
    ++next_;
    for (int y = 0; y < s; ++y)
      std::copy_n(icon.begin() + static_cast<long>(y * s * 4), s * 4,
                  pixels_.begin() + static_cast<long>(((cy + y) * kSize + cx) * 4));
    const float inv = 1.0f / static_cast<float>(kSize);
    // The corners are stored as fractions of the sheet, and the first pair is the icon's top left,
    // since the sheet keeps its top row first.
    cell = {true, static_cast<float>(cx) * inv, static_cast<float>(cy) * inv, static_cast<float>(cx + s) * inv,
            static_cast<float>(cy + s) * inv};
    // Goes up only when pixels were added, not when the sheet was full.
    ++version_;
  }
  slot = cell;
  return *slot;
}

// Waits for any worker, then answers from the name cache. Unknown names are cached too, as a
// default Cell, so the keyword search runs once per name. Names that match the same keyword, such
// as "BtnPlay" and "play_big", share one painted cell.
const IconAtlas::Cell& IconAtlas::Get(const std::string& name) {
  FinishPainting();
  auto it = cells_.find(name);
  if (it != cells_.end()) return it->second;
  int painter = IconPainterFor(name);
  Cell cell = painter < 0 ? Cell{} : Painted(painter);
  return cells_.emplace(name, cell).first->second;
}

}  // namespace front
