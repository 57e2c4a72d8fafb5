/*
 * Tests a single piece once it is in the chain: the path generated through it, the distances it
 * carries on, the events it raises, the queries by run distance, and what happens to its objects
 * and materials when it is removed. The usual order is to make a predecessor the root, attach the
 * piece to it, then attach a successor, because a path is generated only when a successor exists.
 * Run distance grows along the chain: a piece ends at its lastZ and starts its own length before
 * that. Where MakeRoot is used, lastZ is set after it, since MakeRoot writes it too. Tests of
 * removal pass a distance far beyond the pieces, so that they are cleared away at once.
 */
#include "TrackFixture.h"

#include "engine/Log.h"
#include "engine/Camera.h"
#include "track/FlagObject.h"

#include <cmath>

using engine::Vec3;

namespace {

// The spline formula applied to four control points at local u.
Vec3 CatmullRom(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, float u) {
  // The curve runs from b to c, with a and d only bending it: u = 0 leaves half of 2b, which is b,
  // and at u = 1 the terms of a, b and d cancel and leave c.
  return 0.5f * ((-a + 3.0f * b - 3.0f * c + d) * u * u * u + (2.0f * a - 5.0f * b + 4.0f * c - d) * u * u +
                 (-a + c) * u + 2.0f * b);
}

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(TrackPieceSpline, DefaultStraightWithBothNeighbours) {
  TrackWorld world;
  TrackPiece* prev = world.BarePiece(PieceType::ZForestStaight, 40.0f, "prev");
  TrackPiece* piece = world.BarePiece(PieceType::ZForestStaight, 40.0f, "piece");
  TrackPiece* next = world.BarePiece(PieceType::ZForestStaight, 40.0f, "next");
  world.MakeRoot(prev);
  prev->AttachPiece(piece, false);
  // The middle piece now has a neighbour on both sides, which gives its spline all four control
  // points.
  piece->AttachPiece(next, false);
  ASSERT_EQ(piece->PathLocations.size(), 2u);
  ASSERT_EQ(piece->GeneratedPath.size(), 4u);  // three segments per pair of locations
  // The estimated length is measured along the generated points, hence the much tighter tolerance
  // here than against the nominal 40.
  EXPECT_NEAR(piece->EstimateLength, PolylineLength(piece->GeneratedPath), 1e-4f);
  EXPECT_NEAR(piece->EstimateLength, 40.0f, 1e-3f);
  ExpectNear(piece->GeneratedPath.front(), piece->PathLocations.front()->position());
  ExpectNear(piece->GeneratedPath.back(), piece->PathLocations.back()->position());
}

TEST(TrackPieceSpline, NoSuccessorLeavesThePathsEmpty) {
  TrackWorld world;
  TrackPiece* piece = world.BarePiece(PieceType::ZForestStaight);
  world.MakeRoot(piece);
  // A leftover point, so that an empty path afterwards shows that CreateSpline cleared it and did
  // not merely add nothing.
  piece->GeneratedPath = {Vec3(1.0f)};
  piece->CreateSpline();
  EXPECT_TRUE(piece->GeneratedPath.empty());
  EXPECT_TRUE(piece->Alternate_GeneratedPath.empty());
}

TEST(TrackPieceSpline, NeighbourPointsArePulledInToTwoUnits) {
  // The predecessor ends in a point beside the piece's start: 10 units away
  // it is pulled in to 2 units, 1.5 units away it is used as it is.
  struct Case {
    float offset;
    float used;
  };
  for (Case c : {Case{10.0f, 2.0f}, Case{1.5f, 1.5f}}) {
    TrackWorld world;
    // The last point is where the next piece joins, so the one before it, offset to the side,
    // serves as the control point before the start.
    TrackPiece* prev = world.PathPiece(PieceType::ZForestStaight, {Vec3(-c.offset, 0, -30), Vec3(-c.offset, 0, 0), Vec3(0, 0, 0)});
    TrackPiece* piece = world.PathPiece(PieceType::ZForestStaight, {Vec3(0, 0, 0), Vec3(0, 0, 30)});
    TrackPiece* next = world.PathPiece(PieceType::ZForestStaight, {Vec3(0, 0, 0), Vec3(0, 0, 30)});
    world.MakeRoot(prev);
    prev->AttachPiece(piece, false);
    piece->AttachPiece(next, false);
    ASSERT_EQ(piece->GeneratedPath.size(), 4u);
    // Read after attaching, which moves the piece to its place behind prev.
    Vec3 start = piece->PathLocations[0]->position();
    Vec3 end = piece->PathLocations[1]->position();
    // The direction is kept and just the distance is limited: 10 becomes 2, while 1.5 is below the
    // limit and stays.
    Vec3 before = start + Vec3(-c.used, 0, 0);
    Vec3 after = end + Vec3(0, 0, 2.0f);  // the successor's second point, 30 ahead, pulled in
    // With three segments between two locations, point 1 lies at u = 1/3, where the outer control
    // points still have a visible effect.
    ExpectNear(piece->GeneratedPath[1], CatmullRom(before, start, end, after, 1.0f / 3.0f));
  }
}

TEST(TrackPieceSpline, SquareCornerPathIsItsLocations) {
  TrackWorld world;
  TrackPiece* prev = world.BarePiece(PieceType::ZForestStaight);
  std::vector<Vec3> corner = {Vec3(0, 0, 0), Vec3(0, 0, 60), Vec3(0, 0, 120), Vec3(-30, 0, 120), Vec3(-80, 0, 120)};
  TrackPiece* piece = world.PathPiece(PieceType::ZForestSquareTurnLeft, corner, -90.0f);
  TrackPiece* next = world.BarePiece(PieceType::ZForestStaight);
  world.MakeRoot(prev);
  prev->AttachPiece(piece, false);
  piece->AttachPiece(next, false);
  // No points are put in between: five locations give five points, where a smooth path through
  // them would have 13.
  ASSERT_EQ(piece->GeneratedPath.size(), corner.size());
  for (size_t i = 0; i < corner.size(); ++i) ExpectNear(piece->GeneratedPath[i], piece->PathLocations[i]->position());
  // The next piece starts at the exit and runs along its yaw.
  ExpectNear(next->transform()->position(), piece->PathLocations.back()->position());
  // A yaw of -90 turns forward from +z to -x.
  ExpectNear(next->transform()->forward(), Vec3(-1, 0, 0));
}

TEST(TrackPieceAttach, DistanceCountersPerPieceKind) {
  struct Case {
    PieceType type;
    bool resetsEnv, resetsJunction, resetsTurn;
  };
  // A junction counts as a turn as well, so it resets both counters. The way out of an environment
  // resets its own counter alone.
  const Case cases[] = {
      {PieceType::ZForestStaight, false, false, false},
      {PieceType::ZForestTurnLeft, false, false, true},
      {PieceType::ZForestSquareTurnRight, false, false, true},
      {PieceType::ZForestJunction, false, true, true},
      {PieceType::ZForestToMine, true, false, false},
  };
  for (const Case& c : cases) {
    TrackWorld world;
    TrackPiece* prev = world.BarePiece(PieceType::ZForestStaight);
    TrackPiece* piece = world.BarePiece(c.type, 50.0f);
    world.MakeRoot(prev);
    // The piece is 50 long, so 100 becomes 150 and the counters 300, 500 and 700 become 350, 550
    // and 750. A counter that is reset starts at 0, without the length of the piece that reset it.
    prev->lastZ = 100.0f;
    prev->DistanceSinceLastEnvironmentChange = 300.0f;
    prev->DistanceSinceLastJunction = 500.0f;
    prev->DistanceSinceLastTurn = 700.0f;
    prev->AttachPiece(piece, false);
    SCOPED_TRACE(PieceTypeName(c.type));
    EXPECT_FLOAT_EQ(piece->lastZ, 150.0f);
    EXPECT_FLOAT_EQ(piece->DistanceSinceLastEnvironmentChange, c.resetsEnv ? 0.0f : 350.0f);
    EXPECT_FLOAT_EQ(piece->DistanceSinceLastJunction, c.resetsJunction ? 0.0f : 550.0f);
    EXPECT_FLOAT_EQ(piece->DistanceSinceLastTurn, c.resetsTurn ? 0.0f : 750.0f);
    EXPECT_EQ(prev->NextTrackPiece, piece);
    EXPECT_EQ(piece->PreviousTrackPiece, prev);
  }
}

TEST(TrackPieceEvents, SegmentEventsPerPieceKind) {
  struct Raised {
    std::vector<std::string> names;
  };
  Raised raised;
  struct Case {
    PieceType type;
    int segment;
    std::vector<std::string> expected;
  };
  // Generated paths: a bare straight has 4 points, the authored smooth
  // corner and fork 16, the square corner 5, the transition 13 (5
  // locations); the turn's end is at count - 2.
  const Case cases[] = {
      {PieceType::ZForestStaight, 2, {}},
      {PieceType::ZForestTurnLeft, 2, {"do2"}},
      {PieceType::ZForestTurnLeft, 14, {"end14"}},
      {PieceType::ZForestSquareTurnLeft, 1, {"will1"}},
      {PieceType::ZForestSquareTurnLeft, 2, {"do2"}},
      {PieceType::ZForestSquareTurnLeft, 3, {"end3"}},
      {PieceType::ZForestJunction, 2, {"do2"}},
      {PieceType::ZForestToMine, 3, {"env3"}},
      {PieceType::ZForestToMine, 2, {}},
  };
  for (const Case& c : cases) {
    TrackWorld world;
    // The events are the world's engine's.
    auto s1 = TrackPiece::onWillTurnNextSegment().Add([&](TrackPiece*, int s) { raised.names.push_back("will" + std::to_string(s)); });
    auto s2 = TrackPiece::onDoTurn().Add([&](TrackPiece*, int s) { raised.names.push_back("do" + std::to_string(s)); });
    auto s3 = TrackPiece::onDoTurnEnd().Add([&](TrackPiece*, int s) { raised.names.push_back("end" + std::to_string(s)); });
    auto s4 = TrackPiece::onEnvSetChange().Add([&](TrackPiece*, int s) { raised.names.push_back("env" + std::to_string(s)); });
    TrackPiece* prev = world.BarePiece(PieceType::ZForestStaight);
    TrackPiece* piece;
    // Built from the file format, these two get the authored shape; a bare piece of the same type
    // would have just the default straight path.
    if (c.type == PieceType::ZForestTurnLeft || c.type == PieceType::ZForestJunction)
      piece = world.BuildOne(std::string(R"({"name": "Shape", "type": ")") + PieceTypeName(c.type) + "\"}");
    else if (c.type == PieceType::ZForestSquareTurnLeft)
      piece = world.PathPiece(c.type, {Vec3(0, 0, 0), Vec3(0, 0, 60), Vec3(0, 0, 120), Vec3(-30, 0, 120), Vec3(-80, 0, 120)}, -90.0f);
    else if (c.type == PieceType::ZForestToMine)
      piece = world.PathPiece(c.type, {Vec3(0, 0, 0), Vec3(0, 0, 40), Vec3(0, 0, 80), Vec3(0, 0, 120), Vec3(0, 0, 160)});
    else
      piece = world.BarePiece(c.type);
    world.MakeRoot(prev);
    prev->AttachPiece(piece, false);
    // Without a successor the path would stay empty, and the segment numbers in the table would
    // mean nothing.
    piece->AttachPiece(world.BarePiece(PieceType::ZForestStaight), false);
    // Drops the names raised while attaching and those of the row before, since raised is shared
    // by all rows.
    raised.names.clear();
    piece->SetCurrentSegment(c.segment);
    EXPECT_EQ(raised.names, c.expected) << PieceTypeName(c.type) << " segment " << c.segment;
  }
}

TEST(TrackPieceQueries, PositionThenRunDistanceRoundTripOnACurve) {
  TrackWorld world;
  TrackPiece* prev = world.BarePiece(PieceType::ZForestStaight);
  TrackPiece* curve = world.BuildOne(R"({"name": "Bend", "type": "ZForestTurnLeft", "entry": 60, "radius": 80, "exit": 80})");
  ASSERT_NE(curve, nullptr);
  world.MakeRoot(prev);
  prev->AttachPiece(curve, false);
  curve->AttachPiece(world.BarePiece(PieceType::ZForestStaight), false);
  engine::Transform* probe = world.engine().scene().CreateObject("probe")->transform();
  float start = curve->StartZ();
  // From just after the start to just before the end, so the entry, the bend and the exit are all
  // tried.
  for (float into : {1.0f, 37.0f, 95.5f, 150.0f, curve->EstimateLength - 0.5f}) {
    float z = start + into;
    engine::Vec4 p = curve->GetPosition(0.0f, z, probe, false);
    // GetPosition returns the segment in w. GetCharacterZ is given no segment, so the piece must
    // be told which one it is on before the position is turned back into a distance.
    curve->SetCurrentSegment(static_cast<int>(p.w));
    EXPECT_NEAR(curve->GetCharacterZ(Vec3(p)), z, 1e-2f) << "at " << into;
  }
}

TEST(TrackPieceCheckPoints, QueriesByRunDistance) {
  TrackWorld world;
  TrackPiece* piece = world.BarePiece(PieceType::ZForestStaight, 100.0f);
  world.MakeRoot(piece);
  piece->lastZ = 1100.0f;  // the piece runs from 1000 to 1100
  // Each entry is a track number and a distance from the start of the piece, in rising order of
  // distance.
  piece->CheckPoints = {{0, 10.0f}, {2, 50.0f}, {1, 90.0f}};
  EXPECT_FLOAT_EQ(piece->GetLastCheckPoint_Z(1005.0f), 1010.0f);  // before the first: the first
  // 1060 is 60 into the piece, past the checkpoint at 50 and short of the one at 90. The answer is
  // a run distance, 1000 + 50.
  EXPECT_FLOAT_EQ(piece->GetLastCheckPoint_Z(1060.0f), 1050.0f);
  // 20 into the piece, the next checkpoint is the one at 50, on track 2.
  EXPECT_EQ(std::get<int>(piece->GetNextCheckPoint_Type("TrackNumber", 1020.0f)), 2);
  // Unlike GetLastCheckPoint_Z, this answers with the distance within the piece: 90, not 1090.
  EXPECT_FLOAT_EQ(std::get<float>(piece->GetNextCheckPoint_Type("Z", 1095.0f)), 90.0f);  // past the last: the last
  // A name it does not know gives the empty alternative of the variant, so callers have to check
  // before they read a value.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(piece->GetNextCheckPoint_Type("Lane", 1020.0f)));
}

TEST(TrackPieceCheckPoints, NoCheckPointsGiveSafeAnswers) {
  TrackWorld world;
  TrackPiece* piece = world.BarePiece(PieceType::ZForestStaight, 100.0f);
  world.MakeRoot(piece);
  piece->lastZ = 1100.0f;
  // Emptied by hand, so the test does not depend on what creating the piece put there.
  piece->CheckPoints.clear();
  engine::LogCapture log;
  // With no checkpoint to go back to, the start of the piece is used: 1100 - 100.
  EXPECT_FLOAT_EQ(piece->GetLastCheckPoint_Z(1050.0f), 1000.0f);
  EXPECT_EQ(std::get<int>(piece->GetNextCheckPoint_Type("TrackNumber", 1050.0f)), 1);
  EXPECT_FLOAT_EQ(std::get<float>(piece->GetNextCheckPoint_Type("Z", 1050.0f)), 50.0f);
  EXPECT_TRUE(log.Contains("has no checkpoints"));
}

TEST(TrackPieceRevive, HidingObstacles) {
  TrackWorld world;
  TrackPiece* piece = world.BarePiece(PieceType::ZForestStaight, 200.0f);
  world.MakeRoot(piece);
  // The piece runs from 0 to 200, so an obstacle's local z is also its run distance.
  piece->lastZ = 200.0f;
  // Places a child of the piece with a collider and a FlagObject; the helper's callers vary the
  // distance and the layer.
  auto obstacle = [&](const char* name, float z, int layer) {
    engine::GameObject* go = world.engine().scene().CreateObject(name, piece->transform());
    go->transform()->SetLocalPosition(Vec3(20.0f, 0.0f, z));
    go->SetLayer(layer);
    go->AddComponent<FlagObject>();
    go->AddComponent<engine::BoxCollider>()->SetSize(Vec3(18.0f, 7.0f, 4.0f));
    return go->transform();
  };
  engine::Transform* near = obstacle("near", 50.0f, 8);
  // Close enough to be hidden like the one at 50, but its layer 16 exempts it.
  engine::Transform* kept = obstacle("never", 60.0f, 16);
  engine::Transform* far = obstacle("far", 150.0f, 8);
  piece->DeactivateObstacles(100.0f);
  // Hiding lowers the object by 2000 and does not deactivate it, so its old place has to be
  // remembered for the way back.
  EXPECT_FLOAT_EQ(near->localPosition().y, -2000.0f);
  EXPECT_FLOAT_EQ(kept->localPosition().y, 0.0f);
  EXPECT_FLOAT_EQ(far->localPosition().y, 0.0f);
  // Hidden again: the first record stands, so restoring puts it back where it was.
  piece->DeactivateObstacles(100.0f);
  ASSERT_EQ(piece->hiddenObstacles.size(), 1u);
  piece->RestoreHiddenObstacles();
  EXPECT_FLOAT_EQ(near->localPosition().y, 0.0f);
  EXPECT_FLOAT_EQ(near->localPosition().z, 50.0f);
  // The records are used up by restoring, so a later hiding starts with the current places.
  EXPECT_TRUE(piece->hiddenObstacles.empty());
}

TEST(TrackPieceLifeCycle, ParkedFlagFreesAPieceWhereverItLay) {
  // Laid high on a run of climbs, a piece dropped 2000 on removal stays
  // above -500; it is free again all the same.
  TrackWorld world;
  TrackPiece* root = world.BarePiece(PieceType::ZForestStaight);
  TrackPiece* high = world.BarePiece(PieceType::ZForestStaight, 40.0f, "high");
  world.MakeRoot(root);
  // Moved after MakeRoot, which puts the root at the origin, and before attaching, so that the
  // next piece is laid at this height.
  root->transform()->SetPosition(Vec3(0.0f, 2600.0f, 0.0f));
  root->AttachPiece(high, false);
  EXPECT_FALSE(world.chooser().IsFree(high));
  world.track().CleanupTrackPieces(1e6f);
  // Makes sure of the setup: 2600 - 2000 is 600, so a test of height alone would still take the
  // piece for one in use.
  EXPECT_GT(high->transform()->position().y, -500.0f);
  EXPECT_TRUE(high->IsParked());
  EXPECT_TRUE(world.chooser().IsFree(high));
}

TEST(TrackPieceLifeCycle, RemovalStopsTheLayingRoutine) {
  // A piece removed while it is still being laid must not go on taking coins
  // from the pool into a parked piece.
  TrackWorld world;
  TrackPiece* root = world.BarePiece(PieceType::ZForestStaight);
  TrackPiece* coins = world.BuildOne(R"({"name": "Coins", "type": "ZForestStaight", "length": 200,
                                         "rows": [{"z": 40, "coins": "o o o", "to": 160}]})");
  world.MakeRoot(root);
  engine::Pool* pool = world.engine().pools().GetPool("Coin");
  root->AttachPiece(coins, false);
  // The randomizer pass comes first; the coins are taken one a frame after it.
  for (int i = 0; i < 300 && pool->spawnedCount() < 3; ++i) world.Frames(1);
  ASSERT_GE(pool->spawnedCount(), 3);
  int placeholders = static_cast<int>(coins->objects.size());
  // If all the coins were out already, there would be no routine left to stop and the checks below
  // would prove nothing.
  ASSERT_GT(placeholders, pool->spawnedCount());  // still laying
  world.track().CleanupTrackPieces(1e6f);
  EXPECT_EQ(pool->spawnedCount(), 0);
  // At one coin a frame, a routine still running would show up well within 30 frames.
  world.Frames(30);
  EXPECT_EQ(pool->spawnedCount(), 0);
}

TEST(TrackPieceMaterials, RenderersTurnOpaqueNearTheCameraAndFadeWhenRemoved) {
  TrackWorld world;
  engine::GameObject* cam = world.engine().scene().CreateObject("Main Camera");
  // The tag marks it as the main camera, the one whose distance counts for the materials.
  cam->SetTag("MainCamera");
  cam->AddComponent<engine::Camera>();
  TrackPiece* root = world.BarePiece(PieceType::ZForestStaight);
  TrackPiece* piece = world.BuildOne(R"({"name": "Near", "type": "ZForestStaight", "length": 200})");
  world.MakeRoot(root);
  root->AttachPiece(piece, false);
  // Counts the material slots, not the renderers, whose shared material is a fading one, told by
  // its name.
  auto fading = [&] {
    int n = 0;
    for (const auto& r : piece->opaqueRendersDic)
      for (engine::Material* m : r.render->sharedMaterials)
        if (m->name.find("_fadeout") != std::string::npos) ++n;
    return n;
  };
  // The piece starts out fading; without this, a piece with no fading materials could pass
  // unnoticed.
  ASSERT_GT(fading(), 0);
  cam->transform()->SetPosition(Vec3(0.0f, 30.0f, -5000.0f));
  world.Frames(300);  // laid: the check runs from the end of the laying on
  int far = fading();
  EXPECT_GT(far, 0);
  // Straight above the start of the piece, close enough for some renderers to turn opaque.
  cam->transform()->SetPosition(piece->transform()->position() + Vec3(0.0f, 30.0f, 0.0f));
  world.Frames(2);
  // Fewer and not none: parts of the 200 long piece may still be too far from the camera.
  EXPECT_LT(fading(), far);
  world.track().CleanupTrackPieces(1e6f);
  // Removal undoes the change to opaque, so the piece is ready to fade in again when it is next
  // laid.
  EXPECT_EQ(fading(), far);
}
