// Screenshots taken by the runner itself, judged by a few probe regions
// rather than a stored picture, so a change of colour or layout that keeps
// the scene readable does not break them.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  // Mean colour of a box given in fractions of the picture.
  std::array<float, 3> Mean(float x0, float y0, float x1, float y1) const {
    std::array<float, 3> sum{0, 0, 0};
    int n = 0;
    for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y)
      for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x) {
        const uint8_t* p = &px[static_cast<size_t>((y * w + x) * 4)];
        for (int k = 0; k < 3; ++k) sum[static_cast<size_t>(k)] += p[k];
        ++n;
      }
    for (float& s : sum) s /= static_cast<float>(std::max(1, n));
    return sum;
  }
  // Standard deviation of the brightness in a box: stripes of rails and
  // sleepers give a lot, an empty sky almost none.
  float Spread(float x0, float y0, float x1, float y1) const {
    double sum = 0, sq = 0;
    int n = 0;
    for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y)
      for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x) {
        const uint8_t* p = &px[static_cast<size_t>((y * w + x) * 4)];
        double l = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
        sum += l;
        sq += l * l;
        ++n;
      }
    if (n == 0) return 0.0f;
    double mean = sum / n;
    return static_cast<float>(std::sqrt(std::max(0.0, sq / n - mean * mean)));
  }
  // How many pixels of a box match a test.
  template <typename F>
  int Count(float x0, float y0, float x1, float y1, F match) const {
    int n = 0;
    for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y)
      for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x) {
        const uint8_t* p = &px[static_cast<size_t>((y * w + x) * 4)];
        n += match(p[0], p[1], p[2]);
      }
    return n;
  }
};

float Distance(const std::array<float, 3>& a, const std::array<float, 3>& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

struct Shot {
  int exitCode = -1;
  std::string output;
  Image image;
};

Shot TakeScreenshot(const std::string& screen, int frames) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("runner_shot_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string safe;
  for (char c : screen) safe += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  fs::path png = dir / (safe + ".png");
  fs::path log = dir / (safe + ".log");
  // The software GL driver leaks a few hundred bytes of its own on the first
  // draw (inside the driver, from a library unloaded at exit, so no leak
  // report can name or suppress it); the picture's own code runs under the
  // leak checker in-process in the scene and UI tests, so the child turns it off.
  std::string cmd = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                    std::string(RUNNER_BINARY) +
                    "' --screenshot '" + png.string() + "' --frames " + std::to_string(frames) + " --screen '" + screen +
                    "' --size 480x270 --seed 7 --data-dir '" + (dir / "data").string() + "' >'" + log.string() + "' 2>&1";
  Shot s;
  int rc = std::system(cmd.c_str());
  s.exitCode = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  if (FILE* f = std::fopen(log.string().c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, f)) s.output += buf;
    std::fclose(f);
  }
  int comp = 0;
  if (stbi_uc* data = stbi_load(png.string().c_str(), &s.image.w, &s.image.h, &comp, 4)) {
    s.image.px.assign(data, data + static_cast<size_t>(s.image.w * s.image.h * 4));
    stbi_image_free(data);
  }
  fs::remove(png);
  return s;
}

bool Orange(uint8_t r, uint8_t g, uint8_t b) { return r > 170 && g > 50 && g < 170 && b < 90 && r > g + 50; }

}  // namespace

TEST(Screenshot, EachEnvironmentLooksItsOwnAndShowsTheRunnerOnTheTrack) {
  const char* envs[] = {"mine", "rock", "forest", "snow"};
  std::array<std::array<float, 3>, 4> skies{};
  for (size_t i = 0; i < 4; ++i) {
    Shot s = TakeScreenshot(std::string("Showcase/") + envs[i], 2);
    ASSERT_EQ(s.exitCode, 0) << s.output;
    ASSERT_EQ(s.image.w, 480) << s.output;
    const Image& im = s.image;
    skies[i] = im.Mean(0.4f, 0.12f, 0.6f, 0.2f);
    // The runner's orange shirt is near the bottom centre, and only there.
    EXPECT_GT(im.Count(0.45f, 0.55f, 0.55f, 0.75f, Orange), 30) << envs[i];
    // The track: rails and sleepers stripe the ground; the sky is smooth.
    EXPECT_GT(im.Spread(0.2f, 0.85f, 0.8f, 0.97f), 15.0f) << envs[i];
    EXPECT_LT(im.Spread(0.4f, 0.12f, 0.6f, 0.2f), 8.0f) << envs[i];
    // Something far ahead stands out of the haze in the middle.
    EXPECT_GT(Distance(im.Mean(0.47f, 0.36f, 0.53f, 0.42f), skies[i]), 10.0f) << envs[i];
    // The HUD's score panel sits top right.
    EXPECT_GT(im.Count(0.8f, 0.03f, 0.97f, 0.1f, [](uint8_t r, uint8_t g, uint8_t b) { return r > 230 && g > 230 && b > 230; }), 20)
        << envs[i];
  }
  for (size_t i = 0; i < 4; ++i)
    for (size_t j = i + 1; j < 4; ++j) EXPECT_GT(Distance(skies[i], skies[j]), 25.0f) << envs[i] << " vs " << envs[j];

  // The blend between two environments sits between their skies.
  Shot blend = TakeScreenshot("Showcase/mine-snow", 2);
  ASSERT_EQ(blend.exitCode, 0) << blend.output;
  auto mid = blend.image.Mean(0.4f, 0.12f, 0.6f, 0.2f);
  EXPECT_LT(Distance(mid, skies[0]), Distance(skies[3], skies[0]));
  EXPECT_LT(Distance(mid, skies[3]), Distance(skies[3], skies[0]));
}

TEST(Screenshot, ATemplateScreenIsStagedAndAnUnknownOneRefused) {
  Shot popup = TakeScreenshot("SamplePopup", 20);
  ASSERT_EQ(popup.exitCode, 0) << popup.output;
  // The popup's dark panel covers the centre; its red close button is below it.
  auto centre = popup.image.Mean(0.45f, 0.2f, 0.55f, 0.25f);
  EXPECT_LT(centre[0] + centre[1] + centre[2], 300.0f);
  EXPECT_GT(popup.image.Count(0.33f, 0.74f, 0.47f, 0.8f, [](uint8_t r, uint8_t g, uint8_t b) { return r > 200 && g < 120 && b < 120; }), 50);
  Shot none = TakeScreenshot("NoSuchScreen", 1);
  EXPECT_NE(none.exitCode, 0);
  EXPECT_NE(none.output.find("There is no screen named NoSuchScreen to stage."), std::string::npos) << none.output;
}

// What a run in progress must show: the track filling the bottom, and
// something standing out from the ground in the middle lane, low in the
// picture where the run camera keeps the runner (the runner, or a coin it is
// running into). Rails and lane marks are close to the ground's colour and
// do not count.
const float kMiddleLane[4] = {0.42f, 0.55f, 0.58f, 0.92f};
bool ShowsTrackAndRunner(const Image& im, std::string& why) {
  auto sky = im.Mean(0.4f, 0.12f, 0.6f, 0.2f);
  // The track's rails and edges keep the bottom from being one flat colour.
  if (im.Spread(0.2f, 0.85f, 0.8f, 0.97f) < 4.0f) why += "no track at the bottom; ";
  if (Distance(im.Mean(0.3f, 0.85f, 0.7f, 0.97f), sky) < 10.0f) why += "the bottom looks like the sky; ";
  auto left = im.Mean(0.25f, 0.6f, 0.38f, 0.92f), right = im.Mean(0.62f, 0.6f, 0.75f, 0.92f);
  int standing = im.Count(kMiddleLane[0], kMiddleLane[1], kMiddleLane[2], kMiddleLane[3],
                          [&](uint8_t r, uint8_t g, uint8_t b) {
                            std::array<float, 3> c{static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)};
                            return Distance(c, left) > 90.0f && Distance(c, right) > 90.0f;
                          });
  if (standing < 60) why += "nothing stands in the middle lane; ";
  return why.empty();
}

TEST(Screenshot, TheRunProbesTellATrackWithARunnerFromOtherPictures) {
  std::string why;
  Shot track = TakeScreenshot("Showcase/rock", 2);
  ASSERT_EQ(track.exitCode, 0) << track.output;
  EXPECT_TRUE(ShowsTrackAndRunner(track.image, why)) << why;
  Shot popup = TakeScreenshot("SamplePopup", 2);
  ASSERT_EQ(popup.exitCode, 0) << popup.output;
  // The menu behind the popup shows the laid track and the runner on it, so
  // the picture without them is the popup over an empty world: everything
  // around the panel painted the sky's colour.
  Image plain = popup.image;
  auto sky = plain.Mean(0.4f, 0.12f, 0.6f, 0.2f);
  for (int y = 0; y < plain.h; ++y)
    for (int x = 0; x < plain.w; ++x) {
      bool panel = x > plain.w * 0.28f && x < plain.w * 0.72f && y > plain.h * 0.14f && y < plain.h * 0.84f;
      if (panel) continue;
      uint8_t* p = &plain.px[static_cast<size_t>((y * plain.w + x) * 4)];
      for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(sky[static_cast<size_t>(k)]);
    }
  why.clear();
  EXPECT_FALSE(ShowsTrackAndRunner(plain, why));
}

TEST(Screenshot, ARunInProgressShowsTheTrackAndTheRunner) {
  // The HUD screen is staged by the run's own code (a run with the bot
  // playing); until a build registers that, there is no run to look at.
  // Two seconds into the run: the camera has settled behind the runner on
  // the flat opening stretch.
  Shot s = TakeScreenshot("IngameUI", 210);
  if ((s.exitCode != 0 && s.output.find("There is no screen named IngameUI to stage.") != std::string::npos) ||
      s.output.find("staged IngameUI from its template alone") != std::string::npos)
    GTEST_SKIP() << "no run to stage in this build yet";
  ASSERT_EQ(s.exitCode, 0) << s.output;
  std::string why;
  EXPECT_TRUE(ShowsTrackAndRunner(s.image, why)) << why;
  // The same picture with the middle lane painted over with the ground beside it.
  Image bare = s.image;
  auto ground = bare.Mean(0.25f, 0.6f, 0.38f, 0.92f);
  for (int y = static_cast<int>(kMiddleLane[1] * bare.h); y < static_cast<int>(kMiddleLane[3] * bare.h); ++y)
    for (int x = static_cast<int>(kMiddleLane[0] * bare.w); x < static_cast<int>(kMiddleLane[2] * bare.w); ++x)
      for (int k = 0; k < 3; ++k)
        bare.px[static_cast<size_t>((y * bare.w + x) * 4 + k)] = static_cast<uint8_t>(ground[static_cast<size_t>(k)]);
  why.clear();
  EXPECT_FALSE(ShowsTrackAndRunner(bare, why));
  EXPECT_NE(why.find("nothing stands in the middle lane"), std::string::npos) << why;
}
