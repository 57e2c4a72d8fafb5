// The runner on the chain of pieces: the segment walk and its events, square
// turns and their lanes, forks, laying track ahead with the turn balance,
// and the tutorial's checkpoint return.
#include "RunnerFixture.h"

#include "pickups/Sprint.h"
#include "track/TrackPieceController.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace runner_test;

namespace {

const char* kStraight = R"({"name": "Straight", "type": "ZForestStaight", "length": 300, "startCheckpoint": false})";
const char* kLeftCorner =
    R"({"name": "CornerLeft", "type": "ZForestSquareTurnLeft", "entry": 160, "window": 80, "exit": 140, "startCheckpoint": false})";
const char* kRightCorner =
    R"({"name": "CornerRight", "type": "ZForestSquareTurnRight", "entry": 160, "window": 80, "exit": 140, "startCheckpoint": false})";
const char* kBendLeft =
    R"({"name": "BendLeft", "type": "ZForestTurnLeft", "entry": 60, "radius": 80, "exit": 120, "startCheckpoint": false})";
const char* kFork =
    R"({"name": "Fork", "type": "ZForestJunction", "entry": 60, "radius": 80, "exit": 120, "startCheckpoint": false})";

struct Path : RunnerFixture {
  void SetUp() override {
    StartRunning();
    Frames(2);
  }
  // The distance still to go to a square corner's corner point, as the turn
  // command measures it.
  float ToCorner() const {
    const auto& p = character->OnTrackPiece->GeneratedPath;
    return glm::dot(p[2] - character->currentPosition, engine::Normalize(p[2] - p[1]));
  }
};

}  // namespace

TEST_F(Path, OneLongFrameCrossesSeveralSegmentsAndRaisesTheirEventsInOrder) {
  TrackPiece* corner = Build(kLeftCorner);
  Lay({corner, Build(kStraight), Build(kStraight)});
  Listen();
  // Turned already, as a swipe in the window leaves it.
  character->DoTurnLeftNextSegment = true;
  character->doTurnLeft();
  std::vector<std::pair<std::string, int>> events;
  auto a = TrackPiece::onWillTurnNextSegment().Add([&](TrackPiece* p, int s) { if (p == corner) events.push_back({"window", s}); });
  auto b = TrackPiece::onDoTurn().Add([&](TrackPiece* p, int s) { if (p == corner) events.push_back({"turn", s}); });
  // Past the corner point in one frame: segments 1 and 2 in one walk.
  game->currentSpeed = 170.0f * 60.0f;
  character->CalcPointAlongTrackPiece(character->OnTrackPiece, 0.0f, character->currentPosition, character->currentDirection);
  EXPECT_EQ(character->CurrentSegment, 2);
  EXPECT_EQ(corner->CurrentSegment(), 2);
  EXPECT_EQ(events, (std::vector<std::pair<std::string, int>>{{"window", 1}, {"turn", 2}}));
}

// Nobody swipes at a square corner: the runner is held on the run-in and
// runs straight on past the corner point. One long frame across the corner
// must not go round the walk for ever.
TEST_F(Path, AnUnturnedSquareCornerHoldsTheRunnerOnTheRunIn) {
  TrackPiece* corner = Build(kLeftCorner);
  Lay({corner, Build(kStraight)});
  Listen();
  engine::LogCapture log;
  float from = character->transform()->position().z;
  game->currentSpeed = 170.0f * 60.0f;  // to 10 past the corner point in one frame
  character->CalcPointAlongTrackPiece(character->OnTrackPiece, 0.0f, character->currentPosition, character->currentDirection);
  EXPECT_TRUE(log.Contains("Break for same segment: 1"));
  EXPECT_EQ(character->CurrentSegment, 1);
  EXPECT_NEAR(character->currentPosition.z, from + 170.0f, 0.5f) << "on along the run-in's line";
  EXPECT_NEAR(character->currentPosition.x, 0.0f, 1e-3f);
  EXPECT_TRUE(game->running->willTurnNextSegment) << "the swipe window stays open";
}

TEST_F(Path, ASquareTurnsLaneDependsOnWhenItIsSwiped) {
  struct Case {
    const char* what;
    const char* corner;
    bool left;
    float toCorner;
    int lane;
  };
  const Case cases[] = {
      {"left, a lane spacing early", kLeftCorner, true, 20.0f, 0},
      {"left, on the corner point", kLeftCorner, true, 0.0f, 1},
      {"left, just inside the on-time half", kLeftCorner, true, 9.0f, 1},
      {"left, half a spacing late", kLeftCorner, true, -10.5f, 2},
      {"right, a lane spacing early", kRightCorner, false, 20.0f, 2},
      {"right, on the corner point", kRightCorner, false, 0.0f, 1},
      {"right, half a spacing late", kRightCorner, false, -10.5f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TrackPiece* corner = Build(c.corner);
    Lay({corner, Build(kStraight)});
    character->currentPosition = corner->GeneratedPath[2] - engine::Normalize(corner->GeneratedPath[2] - corner->GeneratedPath[1]) * c.toCorner;
    ASSERT_NEAR(ToCorner(), c.toCorner, 1e-3f);
    if (c.left)
      character->doTurnLeft();
    else
      character->doTurnRight();
    EXPECT_EQ(character->afterTurnTrackIndex, c.lane);
    EXPECT_FLOAT_EQ(character->currentTrackIndex, static_cast<float>(c.lane));
    EXPECT_TRUE(character->canTurnAtSqureTurn);
  }
}

TEST_F(Path, SwipedInTheWindowTheRunnerTurnsOntoTheExitLeg) {
  TrackPiece* corner = Build(kLeftCorner);
  Lay({corner, Build(kStraight), Build(kStraight)});
  EventLog log(*character);
  ASSERT_GT(FramesUntil([this] { return game->running->willTurnNextSegment; }, 300), 0);
  EXPECT_GT(ToCorner(), 20.0f) << "the window opens well before the corner";
  game->running->HandleSwipe(SwipeDir::Left);
  EXPECT_FALSE(game->running->willTurnNextSegment);
  EXPECT_EQ(log.laneChanges.size(), 0u) << "in the window a swipe turns instead";
  ASSERT_GT(FramesUntil([&] { return log.turns == 1; }, 120), 0);
  EXPECT_EQ(log.lines.back(), "turn left");
  EXPECT_EQ(character->trackIndex, 0) << "swiped early: the inside lane";
  EXPECT_EQ(character->dirctionFlag, 1);
  EXPECT_NEAR(glm::dot(character->transform()->forward(), engine::kLeft), 1.0f, 1e-3f);
  Frames(60);
  EXPECT_TRUE(game->IsInGame);
  EXPECT_FALSE(game->isDead);
  EXPECT_LT(character->transform()->position().x, -60.0f) << "running along the exit";
}

TEST_F(Path, ASwipeALittleBeforeTheWindowStillTurnsAndOneEarlierChangesLane) {
  struct Case {
    float secondsEarly;
    bool turns;
  };
  for (Case c : {Case{0.2f, true}, Case{0.5f, false}}) {
    SCOPED_TRACE(c.secondsEarly);
    TrackPiece* corner = Build(kLeftCorner);
    Lay({corner, Build(kStraight), Build(kStraight)});
    EventLog log(*character);
    // To where the window opens, less the head start of the swipe.
    auto toWindow = [&] { return engine::Length(corner->PathInUse()[1] - character->currentPosition); };
    ASSERT_GT(FramesUntil([&] { return toWindow() <= game->currentSpeed * c.secondsEarly; }, 300), 0);
    ASSERT_FALSE(game->running->willTurnNextSegment);
    game->running->HandleSwipe(SwipeDir::Left);
    EXPECT_EQ(log.laneChanges.size(), c.turns ? 0u : 1u);
    FramesUntil([&] { return log.turns == 1; }, 120);
    EXPECT_EQ(log.turns, c.turns ? 1 : 0);
  }
}

TEST_F(Path, ASwipeAgainstTheCornerTurnsTheRunnerAwayFromTheExit) {
  TrackPiece* corner = Build(kRightCorner);
  Lay({corner, Build(kStraight)});
  EventLog log(*character);
  ASSERT_GT(FramesUntil([this] { return game->running->willTurnNextSegment; }, 300), 0);
  game->running->HandleSwipe(SwipeDir::Left);
  ASSERT_GT(FramesUntil([&] { return log.turns == 1; }, 120), 0);
  EXPECT_EQ(character->dirctionFlag, -1);
  // The exit leg runs to the right; the runner faces and runs to the left.
  EXPECT_NEAR(glm::dot(character->transform()->forward(), engine::kLeft), 1.0f, 1e-3f);
  float x = character->transform()->position().x;
  Frames(5);
  EXPECT_LT(character->transform()->position().x, x);
  // ...until the wall on that side ends it.
  ASSERT_GT(FramesUntil([&] { return !log.deaths.empty(); }, 120), 0);
}

TEST_F(Path, ACommandedSquareTurnDoesNotOutliveItsPiece) {
  TrackPiece* corner = Build(kLeftCorner);
  TrackPiece* next = Build(kStraight);
  Lay({corner, next});
  character->canTurnAtSqureTurn = true;  // a sprint sets one at every corner
  character->ChooseNextTrackPiece(next);
  EXPECT_FALSE(character->canTurnAtSqureTurn);
}

// ---------------------------------------------------------------------------
// Forks

TEST_F(Path, AForkDrawsTheBranchForASideLaneAndLeavesTheMiddleLaneOnNone) {
  // The engine's generator, seeded so its next draw out of 100 is known.
  auto seedFor = [](bool wantLeft) {
    for (uint64_t seed = 1;; ++seed) {
      engine::Random probe(seed);
      if ((probe.Range(0, 100) > 49) == wantLeft) return seed;
    }
  };
  struct Case {
    const char* what;
    int lane;
    bool drawLeft;
    bool right;     // took the right branch
    int laneAfter;  // after the fork's lane change
  };
  const Case cases[] = {
      {"lane 0, drawn left: stays at the edge", 0, true, false, 0},
      {"lane 0, drawn right: one lane over, right branch", 0, false, true, 1},
      {"lane 2, drawn left: one lane over, left branch", 2, true, false, 1},
      {"lane 2, drawn right: stays at the edge", 2, false, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TrackPiece* fork = Build(kFork);
    TrackPiece* mainExit = Build(kStraight);
    TrackPiece* altExit = Build(kStraight);
    Lay({fork, mainExit});
    fork->AttachPiece(altExit, true);
    fork->CreateSpline();
    character->trackIndex = character->trackIndexTarget = c.lane;
    character->trackIndexPosition = static_cast<float>(c.lane);
    character->x = track->GetTrackX(c.lane);
    e.random().Seed(seedFor(c.drawLeft));
    ASSERT_GT(FramesUntil([&] { return fork->CurrentSegment() >= 2; }, 300), 0);
    EXPECT_EQ(fork->UseAlternaterGeneratedPath, c.right);
    EXPECT_TRUE(character->isTurning);
    // No lane commands until the turn ends.
    character->ChangeTrack(c.laneAfter == 0 ? 1 : -1, 0.25f);
    Frames(20);
    EXPECT_EQ(character->trackIndex, c.laneAfter);
    EXPECT_TRUE((c.right ? mainExit : altExit)->IsParked()) << "the branch not taken is put away";
    EXPECT_FALSE((c.right ? altExit : mainExit)->IsParked());
  }
  // The middle lane: no branch is drawn and the runner is held.
  TrackPiece* fork = Build(kFork);
  Lay({fork, Build(kStraight)});
  fork->AttachPiece(Build(kStraight), true);
  fork->CreateSpline();
  engine::LogCapture log;
  ASSERT_GT(FramesUntil([&] { return log.Contains("DoTurn"); }, 300), 0);
  EXPECT_FALSE(fork->UseAlternaterGeneratedPath);
  EXPECT_FALSE(character->isTurning);
  EXPECT_EQ(character->CurrentSegment, 1);
}

// ---------------------------------------------------------------------------
// Laying track ahead

TEST_F(Path, LayingAheadKeepsTheTurnBalanceForTheChooser) {
  TrackPieceController& chooser = TrackPieceController::Instance();
  chooser.limitTurns = false;  // only the balance decides here
  Build(R"({"name": "SpareLeft", "type": "ZForestTurnLeft", "copies": 3, "startCheckpoint": false})");
  Build(R"({"name": "SpareRight", "type": "ZForestTurnRight", "copies": 3, "startCheckpoint": false})");
  for (TrackPiece* p : chooser.Variants(PieceType::ZForestTurnLeft)) p->probability = 1;
  for (TrackPiece* p : chooser.Variants(PieceType::ZForestTurnRight)) p->probability = 1;
  auto allowed = [&](PieceType t) {
    return std::find(chooser.activePieceTypes.begin(), chooser.activePieceTypes.end(), t) != chooser.activePieceTypes.end();
  };
  struct Case {
    const char* what;
    std::vector<const char*> turns;
    bool left, right;  // may the piece after them turn that way
  };
  const Case cases[] = {
      {"two lefts: no third", {kBendLeft, kBendLeft}, false, true},
      {"a left: either way", {kBendLeft}, true, true},
      {"a left and a right balance", {kBendLeft, R"({"name": "BendRight", "type": "ZForestTurnRight", "startCheckpoint": false})"}, true, true},
      {"two rights: no third",
       {R"({"name": "BendRight", "type": "ZForestTurnRight", "startCheckpoint": false})",
        R"({"name": "BendRight", "type": "ZForestTurnRight", "startCheckpoint": false})"},
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Three pieces, the turns last: the walk (three pieces at least) makes
    // exactly one choice, after them, with their balance.
    std::vector<TrackPiece*> chain;
    while (chain.size() + c.turns.size() < 3) chain.push_back(Build(kStraight));
    for (const char* t : c.turns) chain.push_back(Build(t));
    Lay(chain);
    Listen();
    character->LayTrackChunks(chain.front(), 0.0f, 1.0f, 0, 0);
    ASSERT_NE(chain.back()->NextTrackPiece, nullptr);
    EXPECT_EQ(allowed(PieceType::ZForestTurnLeft), c.left);
    EXPECT_EQ(allowed(PieceType::ZForestTurnRight), c.right);
    EXPECT_EQ(chain.back()->lastTurntype, chain.back()->IsTurnLeft() ? 1 : -1);
  }
}

// After a fork taken to the right the main exit is parked: laying ahead
// must follow the branch and leave the parked pieces alone.
TEST_F(Path, LayingAheadFollowsTheBranchTakenAndNotTheDiscardedOne) {
  TrackPiece* fork = Build(kFork);
  TrackPiece* mainExit = Build(kStraight);
  TrackPiece* altExit = Build(kStraight);
  Listen();  // nothing lays ahead but the call below
  Lay({fork, mainExit});
  fork->AttachPiece(altExit, true);
  fork->UseAlternaterGeneratedPath = true;
  track->CleanupWhenTurnOnJunction(fork, false);
  ASSERT_TRUE(mainExit->IsParked());
  character->LayTrackChunks(fork, 0.0f, 2000.0f, 0, 0);
  EXPECT_NE(altExit->NextTrackPiece, nullptr);
  for (TrackPiece* p : track->activeTrackPieces)
    EXPECT_FALSE(p->PreviousTrackPiece && p->PreviousTrackPiece->IsParked()) << p->gameObject()->name() << " laid after a parked piece";
}

// ---------------------------------------------------------------------------
// The tutorial's checkpoint return

TEST_F(Path, TheCheckpointReturnPutsTheRunnerBackAtTheCheckpointOnItsFeet) {
  TrackPiece* tutorial = Build(R"({"name": "Lesson", "type": "Tutorial", "length": 400, "startCheckpoint": false,
      "rows": [{"z": 40, "checkpoint": "1"}]})");
  Lay({tutorial, Build(kStraight)});
  track->SetIsRunningOnTutorialTrack(true);
  ASSERT_GT(FramesUntil([this] { return character->z > 200.0f; }, 300), 0);
  character->Jump();
  Frame();
  game->ChangeState(nullptr);
  character->SetBackToCheckPoint(game->backToCheckpointZoomTime);
  ASSERT_GT(FramesUntil([this] { return IsRunning(); }, 300), 0);
  EXPECT_NEAR(character->z, tutorial->StartZ() + 40.0f, 3.0f) << "back at the checkpoint, not where it was hit";
  EXPECT_EQ(character->trackIndex, 1);
  EXPECT_FALSE(character->IsJumping());
  EXPECT_FALSE(character->IsFalling());
  Frames(5);
  EXPECT_TRUE(character->characterController->isGrounded());
  EXPECT_FALSE(character->stopColliding);
}

TEST_F(Path, TheCheckpointReturnDoesNotWalkBackOntoARecycledPieceLaidAgainAhead) {
  TrackPiece* a = Build(kStraight);
  TrackPiece* b = Build(kStraight);
  TrackPiece* c = Build(kStraight);
  Lay({a, b, c});
  track->SetIsRunningOnTutorialTrack(true);  // no tutorial piece is active: the checkpoint is at 0
  track->CleanupTrackPieces(a->lastZ + track->cleanUpDistance + 1.0f);
  ASSERT_TRUE(a->IsParked());
  c->AttachPiece(a, false);                 // the recycled piece laid again ahead
  ASSERT_EQ(b->PreviousTrackPiece, a);      // b still names it: the links now go round in a ring
  character->ChooseNextTrackPiece(b);
  game->ChangeState(nullptr);
  character->SetBackToCheckPoint(0.5f);     // once walked the ring for ever
  ASSERT_GT(FramesUntil([this] { return IsRunning(); }, 300), 0);
  EXPECT_EQ(character->OnTrackPiece, b) << "no way back: only the lane changes";
  EXPECT_EQ(character->trackIndex, 1);
}
