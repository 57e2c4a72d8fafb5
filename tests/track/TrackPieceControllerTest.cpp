/*
 * Tests how the next piece is chosen: first a type by the run's distances and turn count, then a
 * free variant of that type, then its attachment with any pieces it forces. A test fills a fresh
 * world with bare variants, makes one of them the previous piece with chosen distance counters,
 * and calls the chooser directly or through AttachRandomPiece. The chooser leaves its candidate
 * types in activePieceTypes, which the rule tests read and the variant tests fill in themselves.
 * Pieces made root count as in use, so the previous piece cannot be picked again.
 */
#include "TrackFixture.h"

#include "engine/Log.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

// One bare variant of every type the selection rules look at.
void RegisterAllTypes(TrackWorld& world) {
  // Named after its type and 100 long. With a single variant per type, a type is used up as soon
  // as that one is laid.
  for (int i = 4; i <= 47; ++i) world.BarePiece(PieceTypeAt(i), 100.0f, PieceTypeName(PieceTypeAt(i)));
}

TrackPiece* Previous(TrackWorld& world, PieceType type, float dEnv, float dTurn, float dJunction) {
  TrackPiece* p = world.BarePiece(type, 100.0f, "previous");
  // MakeRoot sets lastZ to the piece's length, so lastZ must be written after it.
  world.MakeRoot(p);
  p->DistanceSinceLastEnvironmentChange = dEnv;
  p->DistanceSinceLastTurn = dTurn;
  p->DistanceSinceLastJunction = dJunction;
  p->lastZ = 5000.0f;
  return p;
}

// A set ignores the order in which the chooser lists its candidates.
std::set<PieceType> Candidates(const TrackPieceController& c) {
  return std::set<PieceType>(c.activePieceTypes.begin(), c.activePieceTypes.end());
}

using P = PieceType;

}  // namespace

TEST(PieceSelection, RuleTable) {
  struct Case {
    const char* name;
    PieceType previous;
    float dEnv, dTurn, dJunction;
    // Positive values count lefts and negative ones rights: at 3 the left corners drop out, at -3
    // the right ones.
    int turn;
    std::set<PieceType> expected;
    bool limitTurns = true;
  };
  const std::set<PieceType> forestCorners = {P::ZForestTurnLeft, P::ZForestTurnRight, P::ZForestSquareTurnLeft,
                                             P::ZForestSquareTurnRight};
  // Takes the set by value, so forestCorners itself stays as it is for the other rows.
  auto with = [](std::set<PieceType> a, std::initializer_list<PieceType> b) {
    a.insert(b);
    return a;
  };
  // The rows stand on both sides of the limits. Corners are out at 199.9 and in at 200, and at
  // 1000 nothing but corners is left. The way out joins just above 20000 and stands alone just
  // above 30000, yet a turn that is due still goes before it.
  const Case cases[] = {
      {"turns too soon", P::ZForestStaight, 100, 199.9f, 100, 0, {P::ZForestStaight, P::ZForestSlope}},
      {"turns allowed at 200", P::ZForestStaight, 100, 200, 100, 0, with(forestCorners, {P::ZForestStaight, P::ZForestSlope})},
      {"a turn is due at 1000", P::ZForestStaight, 100, 1000, 100, 0, forestCorners},
      {"a junction is due", P::ZForestStaight, 100, 300, 1000.1f, 0, {P::ZForestJunction, P::ZForestSquareJunction}},
      {"too many lefts", P::ZForestStaight, 100, 300, 100, 3, {P::ZForestStaight, P::ZForestSlope, P::ZForestTurnRight, P::ZForestSquareTurnRight}},
      {"too many rights", P::ZForestStaight, 100, 300, 100, -3, {P::ZForestStaight, P::ZForestSlope, P::ZForestTurnLeft, P::ZForestSquareTurnLeft}},
      {"no turns in the mine", P::ZMineStaight, 100, 1000, 2000, 0, {P::ZMineStaight, P::ZMineSlope}},
      {"no limits: the mine turns too", P::ZMineStaight, 100, 0, 0, 0,
       {P::ZMineStaight, P::ZMineSlope, P::ZMineTurnLeft, P::ZMineTurnRight, P::ZMineJunction, P::ZMineSquareTurnLeft,
        P::ZMineSquareTurnRight, P::ZMineSquareJunction}, false},
      {"not long enough to leave", P::ZForestStaight, 20000, 150, 100, 0, {P::ZForestStaight, P::ZForestSlope}},
      {"long enough: the way out is a candidate", P::ZForestStaight, 20000.1f, 150, 100, 0,
       {P::ZForestStaight, P::ZForestSlope, P::ZForestToMine}},
      {"too long: only the way out", P::ZForestStaight, 30000.1f, 150, 100, 0, {P::ZForestToMine}},
      {"too long, but a turn is due", P::ZForestStaight, 30000.1f, 1000, 100, 0, forestCorners},
  };
  for (const Case& c : cases) {
    TrackWorld world;
    RegisterAllTypes(world);
    TrackPieceController& chooser = world.chooser();
    // Written for each row, so the one row without limits has no effect on those after it.
    chooser.limitTurns = c.limitTurns;
    TrackPiece* prev = Previous(world, c.previous, c.dEnv, c.dTurn, c.dJunction);
    std::vector<PieceType> queue;
    // The returned type is a random pick and is ignored; the candidates it was picked from are
    // what the row states.
    chooser.MoveForward(prev, prev->lastZ, queue, c.turn);
    EXPECT_EQ(Candidates(chooser), c.expected) << c.name;
  }
}

TEST(PieceSelection, AQueuedTypeComesBeforeEveryRule) {
  TrackWorld world;
  RegisterAllTypes(world);
  // These distances alone would call for a turn, a junction and a change of environment, so the
  // mine slope can only come from the queue.
  TrackPiece* prev = Previous(world, P::ZForestStaight, 30000.1f, 1000, 5000);
  std::vector<PieceType> queue = {P::ZMineSlope, P::Tutorial};
  EXPECT_EQ(world.chooser().MoveForward(prev, 0.0f, queue, 0), P::ZMineSlope);
  // One call takes one entry, from the front.
  EXPECT_EQ(queue, std::vector<PieceType>{P::Tutorial});
}

TEST(PieceSelection, NoCandidateFallsBackToTheStraight) {
  TrackWorld world;
  world.BarePiece(P::ZSnowSlope);
  // The previous piece is the pool's only forest variant, and a corner is not allowed yet.
  TrackPiece* prev = Previous(world, P::ZForestSquareTurnLeft, 100, 100, 100);
  engine::LogCapture log;
  std::vector<PieceType> queue;
  // The straight is returned even though the pool holds no variant of it; finding a variant is a
  // separate, later step.
  EXPECT_EQ(world.chooser().MoveForward(prev, 1234.0f, queue, 0), P::ZForestStaight);
  EXPECT_TRUE(log.Contains("Cannot Find a valid piece at distance 1234"));
}

TEST(PieceSelection, ForestStraightIsTwelveTimesAsLikely) {
  TrackWorld world(20240607);
  RegisterAllTypes(world);
  // A turn distance of 200 just lets the corners in, while 100 keeps junctions out.
  TrackPiece* prev = Previous(world, P::ZForestStaight, 100, 200, 100);
  std::map<PieceType, int> counts;
  std::vector<PieceType> queue;
  const int draws = 17000;
  // The queue stays empty and prev is not extended, so all draws are made under the same
  // conditions.
  for (int i = 0; i < draws; ++i) ++counts[world.chooser().MoveForward(prev, 0.0f, queue, 0)];
  ASSERT_EQ(counts.size(), 6u);  // straight, slope and the four corners
  double others = 0;
  for (auto& [t, n] : counts)
    if (t != P::ZForestStaight) others += n;
  others /= 5.0;
  double ratio = counts[P::ZForestStaight] / others;
  EXPECT_NEAR(ratio, 12.0, 1.0);
  // The weights are 12 for the straight and 1 for each of the five others, 17 in all: about 12000
  // straights in 17000 draws and 1000 of each other type.
  EXPECT_NEAR(counts[P::ZForestStaight] / double(draws), 12.0 / 17.0, 0.02);
}

TEST(VariantSelection, DistanceWindowAndSecondLaps) {
  struct Case {
    bool native, secondLaps;
    float dEnv, lastZ;
    bool eligible;
  };
  // A native variant compares its window with the distance since the last environment change, any
  // other with lastZ. Both ends belong to the window: 5000 and 8000 pass, 4999.9 and 8000.1 do
  // not. The two rows with one distance inside and the other outside show which of them counts. A
  // second-laps variant needs a lastZ above 16000, and 16000 itself is too little.
  const Case cases[] = {
      {true, false, 4999.9f, 0, false}, {true, false, 5000, 0, true},   {true, false, 8000, 0, true},
      {true, false, 8000.1f, 0, false}, {false, false, 0, 6000, true},  {false, false, 6000, 9000, false},
      {false, true, 0, 16000, false},   {false, true, 0, 16000.5f, true},
  };
  for (const Case& c : cases) {
    TrackWorld world;
    TrackPiece* v = world.BarePiece(P::ZForestSlope, 100.0f, "windowed");
    // The window is read when the variant is chosen, so it can be set after creation.
    v->isNative = c.native;
    v->isSecondLaps = c.secondLaps;
    // For second laps the window is wide open, so the lap rule alone decides.
    v->zMinimum = c.secondLaps ? 0.0f : 5000.0f;
    v->zMaximum = c.secondLaps ? engine::kMaxFloat : 8000.0f;
    TrackPiece* prev = Previous(world, P::ZForestStaight, c.dEnv, 0, 0);
    // Replaces the 5000 that Previous set.
    prev->lastZ = c.lastZ;
    // As the only candidate, the type has no other to give way to, so a refused variant shows up
    // as null.
    world.chooser().activePieceTypes = {P::ZForestSlope};
    engine::LogCapture log;
    TrackPiece* got = world.chooser().GetRandomTrackPieceByType(prev, P::ZForestSlope, false);
    EXPECT_EQ(got != nullptr, c.eligible) << "native " << c.native << " second laps " << c.secondLaps << " dEnv "
                                          << c.dEnv << " lastZ " << c.lastZ;
  }
}

TEST(VariantSelection, ATypeWhollyInUseGivesWayToAnotherCandidate) {
  TrackWorld world;
  TrackPiece* slope = world.BarePiece(P::ZForestSlope, 100.0f, "slope");
  TrackPiece* straight = world.BarePiece(P::ZForestStaight, 100.0f, "straight");
  TrackPiece* prev = Previous(world, P::ZForestStaight, 0, 0, 0);
  world.MakeRoot(slope);  // in use
  world.chooser().activePieceTypes = {P::ZForestSlope, P::ZForestStaight};
  EXPECT_EQ(world.chooser().GetRandomTrackPieceByType(prev, P::ZForestSlope, false), straight);
  // With nothing left the failure is reported and nothing is attached.
  world.MakeRoot(straight);
  // Set anew so that both types are candidates again, whatever the call above left in the list.
  world.chooser().activePieceTypes = {P::ZForestSlope, P::ZForestStaight};
  engine::LogCapture log;
  EXPECT_EQ(world.chooser().GetRandomTrackPieceByType(prev, P::ZForestSlope, false), nullptr);
  EXPECT_TRUE(log.Contains("None of TrackPiece can be Selected."));
}

TEST(PieceAttachment, CompoundPieceTakesTwoToFourMiddlesAndAnEnd) {
  std::set<int> seen;
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    TrackWorld world(seed);
    RegisterAllTypes(world);
    // A variant in use cannot be laid again, and up to four middles are needed at once. These six
    // and the one from RegisterAllTypes make seven free straights.
    for (int i = 0; i < 6; ++i) world.BarePiece(P::ZForestStaight);
    auto& map = *TrackDatas::Instance().pieceDefinesMap;
    // Changes the shared catalogue in place. The next TrackWorld loads the reference records
    // again, so the change lasts for one seed.
    PieceTypeDefine& d = map[P::ZForestSlope];
    // Makes the slope, an ordinary piece, the start of a compound one, so that its middles and end
    // can be types already in the pool.
    d.TrackCategory = TrackPieceTypeCategory::kTrackPieceCategoryCompoundPieceStart;
    d.CompoundPieceMiddleType = P::ZForestStaight;
    d.CompoundPieceEndType = P::ZForestTurnLeft;
    d.CompoundPieceMinMiddleCount = 2;
    d.CompoundPieceMaxMiddleCount = 4;
    TrackPiece* prev = Previous(world, P::ZForestStaight, 0, 0, 0);
    std::vector<PieceType> queue = {P::ZForestSlope};
    prev->AttachRandomPiece(false, queue, 0);
    TrackPiece* start = prev->NextTrackPiece;
    ASSERT_NE(start, nullptr);
    // PostPieces holds the middles and the end piece: four entries mean three middles.
    int middles = static_cast<int>(start->PostPieces.size()) - 1;
    seen.insert(middles);
    ASSERT_GE(middles, 2);
    ASSERT_LE(middles, 4);
    // The forced pieces follow, one per extension, before anything is chosen.
    TrackPiece* p = start;
    // Runs once more than there are middles. With two of them, i = 0 and 1 expect straights and i
    // = 2 the closing left turn.
    for (int i = 0; i <= middles; ++i) {
      p->AttachRandomPiece(false, queue, 0);
      p = p->NextTrackPiece;
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->pieceType, i < middles ? P::ZForestStaight : P::ZForestTurnLeft);
    }
  }
  // Both limits are included, and the seeds together reach every count between them.
  EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
}

TEST(PieceAttachment, AJunctionGetsItsExitPieceOnBothExitsAtOnce) {
  TrackWorld world;
  RegisterAllTypes(world);
  // The two exits need two different straights, and the previous piece is in use; this one joins
  // the one from RegisterAllTypes.
  world.BarePiece(P::ZForestStaight);
  TrackPiece* prev = Previous(world, P::ZForestStaight, 0, 0, 0);
  std::vector<PieceType> queue = {P::ZForestSquareJunction};
  prev->AttachRandomPiece(false, queue, 0);
  TrackPiece* j = prev->NextTrackPiece;
  ASSERT_NE(j, nullptr);
  // Both exits were filled by the single call on prev; the junction itself was not asked to
  // extend.
  ASSERT_NE(j->NextTrackPiece, nullptr);
  ASSERT_NE(j->Alternate_NextTrackPiece, nullptr);
  EXPECT_EQ(j->NextTrackPiece->pieceType, P::ZForestStaight);
  EXPECT_EQ(j->Alternate_NextTrackPiece->pieceType, P::ZForestStaight);
  EXPECT_NE(j->NextTrackPiece, j->Alternate_NextTrackPiece);
}
