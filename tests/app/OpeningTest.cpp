// The first seconds of a run are where a new player learns the game: the
// track must give time to settle and no wall of barriers before the player
// has seen a few single moves.
#include "../ui/PlayFixture.h"
#include "app/BotCorridor.h"
#include "engine/physics/Collider.h"
#include "engine/GameObject.h"
#include "track/Track.h"

#include <map>
#include <set>

namespace {

struct Seen {
  float start = 0.0f;  // run distance where it begins
  float u0 = 0.0f, u1 = 0.0f;
  std::string what;
};

// What lay on the route in the first `seconds` after the intro, by run distance.
struct Opening {
  float z0 = 0.0f;     // where the running began
  float speed = 0.0f;  // the speed it began at
  std::map<const engine::Collider*, Seen> obstacles;
};

Opening PlayOpening(uint64_t seed, float seconds) {
  ui_test::PlayScene s;
  s.profile().SetTutorialCompleted(true);
  s.e.random().Seed(seed);
  s.Play();
  Opening o;
  o.z0 = s.character->z;
  o.speed = s.game->currentLevelSpeed;
  bot::CorridorBuilder builder;
  bot::Corridor corridor;
  Track& track = *Track::Instance();
  int frames = static_cast<int>(seconds * 60.0f);
  for (int i = 0; i < frames && s.Running(); ++i) {
    if (builder.Build(*s.character, track, 500.0f, corridor) && !corridor.legs.empty()) {
      for (const bot::Box& b : corridor.legs[0].boxes) {
        if (!b.collider || b.s1 < corridor.startS) continue;
        float at = s.character->z + (b.s0 - corridor.startS);
        auto [it, fresh] = o.obstacles.try_emplace(b.collider);
        if (fresh || at < it->second.start) it->second = {at, b.u0, b.u1, b.collider->gameObject()->name()};
      }
    }
    s.Frame();
  }
  return o;
}

// Rows that close all three lanes at once (a jump or a roll for everyone).
bool BlocksEveryLane(const std::vector<Seen>& row, float spacing) {
  for (float lane : {-spacing, 0.0f, spacing}) {
    bool closed = false;
    for (const Seen& s : row) closed = closed || (s.u0 <= lane && lane <= s.u1);
    if (!closed) return false;
  }
  return true;
}

}  // namespace

// Twenty-four seeds in four tests of six, so a slow build runs them side by side.
class OpeningOfARun : public ::testing::TestWithParam<uint64_t> {};

INSTANTIATE_TEST_SUITE_P(SixSeedsFrom, OpeningOfARun, ::testing::Values<uint64_t>(1, 7, 13, 19));

TEST_P(OpeningOfARun, NothingInTheFirstThreeSecondsAndNoFullRowInTheFirstTen) {
  for (uint64_t seed = GetParam(); seed < GetParam() + 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Opening o = PlayOpening(seed, 11.0f);
    ASSERT_GT(o.speed, 0.0f);
    float quiet = o.z0 + 3.0f * o.speed;
    float gentle = o.z0 + 10.0f * o.speed;
    std::vector<Seen> early;
    for (const auto& [collider, seen] : o.obstacles) {
      EXPECT_GE(seen.start, quiet) << seen.what << " at " << seen.start << ", running began at " << o.z0;
      if (seen.start < gentle) early.push_back(seen);
    }
    // Group what starts within a few units of each other into one row.
    std::sort(early.begin(), early.end(), [](const Seen& a, const Seen& b) { return a.start < b.start; });
    for (size_t i = 0; i < early.size();) {
      size_t j = i;
      std::vector<Seen> row;
      while (j < early.size() && early[j].start - early[i].start < 6.0f) row.push_back(early[j++]);
      EXPECT_FALSE(BlocksEveryLane(row, 20.0f)) << "a full row of " << row.front().what << " at " << row.front().start;
      i = j;
    }
  }
}
