// The bot: its foresight on made-up stretches of track, and the bot playing
// the real game from the menu, through a death and into the next run, with
// the run summary it is watched by.
#include "RunnerProcess.h"
#include "TestEngine.h"
#include "app/Bot.h"
#include "profile/PlayerInfo.h"
#include "app/BotCorridor.h"
#include "app/BotPlanner.h"
#include "app/Options.h"
#include "app/PlayScene.h"
#include "app/RunSummary.h"
#include "character/Character.h"
#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "run/Game.h"
#include "run/Running.h"
#include "ui/UIScreenController.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using bot::Act;
using bot::Box;
using bot::BoxKind;

constexpr int kHorizon = 150;

bot::Leg Straight(float length) {
  bot::Leg leg;
  leg.points = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, length}};
  leg.cum = {0.0f, length};
  leg.ComputeBends();
  return leg;
}

Box Deadly(float s0, float s1, float u0, float u1, float h0, float h1) {
  return {s0, s1, u0, u1, h0, h1, BoxKind::Deadly};
}

// Lanes as offsets from the middle one.
constexpr float kLane0 = -20.0f, kLane2 = 20.0f;

struct Stretch {
  bot::Corridor c;
  bot::Model m;
  bot::SimState start;
  bot::Planner planner;

  Stretch() {
    c.legs.push_back(Straight(3000.0f));
    m.speed = 150.0f;
  }
  bot::Leg& leg(int i = 0) { return c.legs[static_cast<size_t>(i)]; }
  void Sort() {
    for (bot::Leg& l : c.legs) {
      std::sort(l.boxes.begin(), l.boxes.end(), [](const Box& a, const Box& b) { return a.s0 < b.s0; });
      for (const Box& b : l.boxes) l.longestBox = std::max(l.longestBox, b.s1 - b.s0);
    }
  }
  bot::Plan Plan(bot::TurnRule rule = {}) {
    Sort();
    return planner.Search(c, m, start, kHorizon, 1, rule);
  }
  int Survives(const std::vector<std::pair<int, Act>>& actions) {
    Sort();
    return bot::Planner::Simulate(c, m, start, actions, kHorizon);
  }
  static bool Has(const bot::Plan& p, Act a) {
    for (const auto& [k, act] : p.actions)
      if (act == a) return true;
    return false;
  }
};

}  // namespace

TEST(BotPlanner, DodgesAWallJumpsABarrierAndRollsUnderABeam) {
  struct Case {
    const char* what;
    Box box;
    Act needs;
    Act never;
  };
  const Case cases[] = {
      {"a wall in the runner's lane: change lanes", Deadly(200, 210, -9, 9, 0, 40), Act::Left, Act::Jump},
      {"a barrier across the track: jump", Deadly(200, 204, -30, 30, 0, 7), Act::Jump, Act::Left},
      {"a beam across the track: roll", Deadly(200, 204, -30, 30, 9, 25), Act::Roll, Act::Jump},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stretch s;
    s.leg().boxes.push_back(c.box);
    EXPECT_LT(s.Survives({}), kHorizon) << "doing nothing runs into it";
    bot::Plan p = s.Plan();
    EXPECT_EQ(p.survived, kHorizon);
    EXPECT_EQ(s.Survives(p.actions), kHorizon);
    bool needed = Stretch::Has(p, c.needs) || (c.needs == Act::Left && Stretch::Has(p, Act::Right));
    EXPECT_TRUE(needed);
    EXPECT_FALSE(Stretch::Has(p, c.never));
  }
}

TEST(BotPlanner, AWornHelmetsBlinkAndGlideAreInTheModel) {
  struct Case {
    const char* what;
    Box box;
    std::vector<std::pair<int, Act>> actions;
    bool blink;
    float glide;
  };
  const Case cases[] = {
      {"a wall just ahead: only a blink gets out of its way", Deadly(14, 30, -9, 9, 0, 40), {{1, Act::Left}}, true, 0.0f},
      {"a low block past a jump's landing: only a glide carries over it", Deadly(140, 150, -30, 30, 0, 3), {{1, Act::Jump}},
       false, 30.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stretch s;
    s.leg().boxes.push_back(c.box);
    EXPECT_LT(s.Survives(c.actions), kHorizon) << "without the power";
    s.m.blink = c.blink;
    s.m.glideFallSpeed = c.glide;
    EXPECT_EQ(s.Survives(c.actions), kHorizon) << "with it";
  }
}

TEST(BotPlanner, ASwipeRegistersAFrameAfterTheFingerAndNoTwoInARow) {
  Stretch s;
  s.leg().boxes.push_back(Deadly(40, 44, -30, 30, 0, 7));  // soon: a jump at once
  bot::Plan p = s.Plan();
  ASSERT_FALSE(p.actions.empty());
  EXPECT_GE(p.actions.front().first, 1) << "the finger goes down this frame at the earliest";
  for (size_t i = 1; i < p.actions.size(); ++i) EXPECT_GE(p.actions[i].first - p.actions[i - 1].first, 2);
}

// A fork's branch is drawn at random for a side lane, and lane commands are
// refused until the turn ends: the bot picks the lane where both draws live.
TEST(BotPlanner, BeforeAForkTheBotPicksTheSideLaneWhereEitherBranchIsSafe) {
  Stretch s;
  s.c.legs.push_back(Straight(3000.0f));  // the right branch, measured from the fork's start
  bot::Fork fork;
  fork.s2 = 150.0f;
  fork.startS = 100.0f;
  fork.altLeg = 1;
  s.leg(0).forks.push_back(fork);
  s.leg(0).noLaneChange.push_back({150.0f, 450.0f});
  s.leg(1).noLaneChange.push_back({50.0f, 350.0f});
  // Left branch: a wall in lane 0, where a left draw from lane 0 leaves the runner.
  s.leg(0).boxes.push_back(Deadly(250, 260, kLane0 - 9, kLane0 + 9, 0, 40));
  bot::Plan p = s.Plan();
  EXPECT_EQ(p.survived, kHorizon);
  ASSERT_FALSE(p.actions.empty());
  EXPECT_EQ(p.actions.front().second, Act::Right) << "lane 2: a left draw gives lane 1, a right one lane 2, both clear";
  // With the same wall on the right branch's lane 2 there is no safe lane.
  s.leg(1).boxes.push_back(Deadly(150, 160, kLane2 - 9, kLane2 + 9, 0, 40));
  EXPECT_LT(s.Plan().survived, kHorizon);
}

TEST(BotPlanner, ASquareTurnIsSwipedInItsWindowAndItsTimingPicksTheExitLane) {
  Stretch s;
  s.c.legs.push_back(Straight(3000.0f));  // the exit, from the corner point
  bot::Leg& in = s.leg(0);
  in.hasCorner = true;
  in.corner.cornerS = 300.0f;
  in.corner.windowS = 220.0f;
  in.corner.way[0] = true;
  in.corner.exitLeg[0] = 1;
  in.boxes.push_back(Deadly(330, 360, -60, 60, -100, 100));  // the wall behind the corner
  struct Case {
    bot::TurnRule::Timing timing;
    int lane;
  };
  for (Case c : {Case{bot::TurnRule::Timing::OnTime, 1}, Case{bot::TurnRule::Timing::Early, 0},
                 Case{bot::TurnRule::Timing::Late, 2}}) {
    s.start = bot::SimState{};
    bot::Plan p = s.Plan({c.timing, 0});
    ASSERT_EQ(p.survived, kHorizon);
    ASSERT_TRUE(Stretch::Has(p, Act::Left));
    // Replay to the turn and look at where it leaves the runner.
    bot::SimState st = s.start;
    bot::TurnRule any;
    for (int k = 0; k < kHorizon && st.leg == 0; ++k) {
      Act a = Act::None;
      for (const auto& [f, act] : p.actions)
        if (f == k) a = act;
      bot::Planner::Step(s.c, s.m, any, st, a);
    }
    EXPECT_EQ(st.leg, 1);
    EXPECT_EQ(st.laneTarget, c.lane);
  }
  // A right swipe at a left corner is no way through.
  EXPECT_LT(s.Plan({bot::TurnRule::Timing::Any, 1}).survived, kHorizon);

  // A turn the runner has already made (seen in the game) that the corridor
  // has no exit for: a late swipe the wrong way, or an exit not laid yet.
  // Past what is known, never a leg that is not there.
  s.start = bot::SimState{};
  s.start.s = 250.0f;
  s.start.committed = true;
  s.start.turnWay = 1;
  EXPECT_EQ(s.Survives({}), kHorizon);
}

// ---------------------------------------------------------------------------
// The bot in the game

namespace {

struct PlayedGame {
  engine::Engine e{testing_support::TestOptions()};
  RunnerBot* bot = nullptr;
  RunSummary* summary = nullptr;
  std::vector<std::string> lines;

  PlayedGame() {
    app::Options o;
    o.autoplay = true;
    o.summary = true;
    app::BuildPlayScene(e, o);
    PlayerInfo::Instance().SetTutorialCompleted(true);  // deaths here are real ones
    bot = e.scene().FindObjectOfType<RunnerBot>();
    summary = e.scene().FindObjectOfType<RunSummary>();
    summary->print = [this](const std::string& l) { lines.push_back(l); };
  }
};

}  // namespace

TEST(BotPlaying, PlaysARealRunFromTheMenuWithSwipes) {
  PlayedGame g;
  int jumps = 0, rolls = 0, changes = 0;
  Character* c = Character::Instance();
  auto j = c->OnJump.Add([&] { ++jumps; });
  auto r = c->OnRoll.Add([&] { ++rolls; });
  // A fork taken while the runner steers itself (sprint, head start) moves it
  // to a lane without a touch; every other change is the bot's.
  auto l = c->OnChangeTrack.Add([&](Character::OnChangeTrackDirection) {
    if (!c->autoTurn) ++changes;
  });
  testing_support::Seconds(g.e, 100.0);
  EXPECT_EQ(g.bot->runsStarted, 1) << "no death in the first hundred seconds";
  EXPECT_GT(c->z / 8.0f, 1200.0f) << "metres run";
  EXPECT_GT(jumps, 0);
  EXPECT_GT(rolls, 0);
  EXPECT_GT(changes, 0);
  EXPECT_GE(g.bot->swipes, jumps + rolls + changes) << "every move came from a touch";
}

TEST(BotPlaying, DeclinesTheReviveAndStartsTheNextRunAndTheSummarySaysSo) {
  PlayedGame g;
  Game* game = Game::Instance();
  Character* c = Character::Instance();
  testing_support::Seconds(g.e, 8.0);
  ASSERT_EQ(game->characterState, static_cast<CharacterState*>(game->running));
  EXPECT_EQ(g.summary->RunInProgress().rfind("run 1 still going: ", 0), 0u) << g.summary->RunInProgress();
  // Something deadly where the runner is.
  engine::GameObject* block = g.e.scene().CreateObject("Block");
  block->SetTag("HitOne");
  block->SetLayer(engine::LayerMask::NameToLayer("Hit"));
  block->transform()->SetPosition(c->transform()->position() + engine::Vec3(0.0f, 5.0f, 0.0f));
  block->AddComponent<engine::BoxCollider>()->SetSize({10.0f, 10.0f, 10.0f});
  testing_support::Seconds(g.e, 10.0);
  EXPECT_EQ(g.bot->revivesDeclined, 1);
  EXPECT_EQ(g.bot->runsStarted, 2);
  EXPECT_TRUE(game->IsInGame);
  EXPECT_EQ(g.summary->RunInProgress().rfind("run 2 still going: ", 0), 0u) << g.summary->RunInProgress();
  ASSERT_EQ(g.lines.size(), 1u);
  nlohmann::json line = nlohmann::json::parse(g.lines[0]);
  EXPECT_EQ(line["seed"], 12345);
  EXPECT_EQ(line["run"], 1);
  EXPECT_EQ(line["died_of"], "HitOne");
  EXPECT_GT(line["distance_m"].get<int>(), 50);
  EXPECT_GE(line["score"].get<int>(), line["distance_m"].get<int>());
  EXPECT_GT(line["coins"].get<int>(), 0) << "the bot takes the coins in its way";
  EXPECT_EQ(line["gems"], 0);
  EXPECT_TRUE(line["powerups"].is_object());
  EXPECT_NEAR(line["sim_seconds"].get<double>(), 8.0, 2.0);
  // The fields in the order scripts expect them, and nothing else.
  size_t at = 0;
  for (const char* key : {"\"seed\":", "\"run\":", "\"distance_m\":", "\"score\":", "\"coins\":", "\"gems\":",
                          "\"powerups\":", "\"died_of\":", "\"sim_seconds\":"}) {
    size_t found = g.lines[0].find(key, at);
    EXPECT_NE(found, std::string::npos) << key;
    at = found == std::string::npos ? at : found;
  }
  EXPECT_TRUE(line["powerup_ends"].is_object()) << "per kind: taken, ended by timer, by request, by reset, restarted";
  EXPECT_EQ(line.size(), 10u);
  // At the end of the session the run still going has its line, with no cause of death.
  g.summary->FinishInProgress();
  ASSERT_EQ(g.lines.size(), 2u);
  nlohmann::json going = nlohmann::json::parse(g.lines[1]);
  EXPECT_EQ(going["run"], 2);
  EXPECT_TRUE(going["died_of"].is_null());
  g.summary->FinishInProgress();
  EXPECT_EQ(g.lines.size(), 2u) << "told once";
}

TEST(BotPlaying, TheHeadlessSummaryEndsWithTheTotalsLine) {
  // A folder of its own: the player's is not the tests', and a game running there holds it.
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("runner-bot-summary-" + std::to_string(::getpid()))).string();
  testing_support::ProcessResult r = testing_support::RunRunnerBinary(
      "--headless --autoplay --summary --seconds 12 --seed 5 --data-dir " + dir, " 2>/dev/null");
  std::filesystem::remove_all(dir);
  ASSERT_EQ(r.code, 0) << r.out;
  std::istringstream in(r.out);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u) << r.out;
  nlohmann::json going = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(going["run"], 1);
  EXPECT_TRUE(going["died_of"].is_null()) << "the run still going comes before the totals";
  nlohmann::json totals = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(totals["runs"], 0);
  EXPECT_EQ(totals["frames"], 720);
  EXPECT_GT(totals["wall_ms"].get<double>(), 0.0);
  EXPECT_GT(totals["worst_frame_us"].get<double>(), 0.0);
  EXPECT_GT(totals["first_frame_us"].get<double>(), 0.0);
  EXPECT_LE(totals["first_frame_us"].get<double>(), totals["worst_frame_us"].get<double>());
  EXPECT_GT(totals["start_ms"].get<double>(), 0.0);
  EXPECT_GT(totals["worst_frame_cpu_us"].get<double>(), 0.0);
  EXPECT_LE(totals["median_frame_us"].get<double>(), totals["worst_frame_us"].get<double>());
  // Game seconds per wall second: 12 s of play over the printed wall time
  // (which is rounded to a tenth of a millisecond, a few tenths of a percent here).
  const double speed = 12.0 * 1000.0 / totals["wall_ms"].get<double>();
  EXPECT_NEAR(totals["speed"].get<double>(), speed, 1.0 + 0.01 * speed);
  EXPECT_EQ(totals.size(), 9u);
}
