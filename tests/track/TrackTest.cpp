/*
 * Drives Track directly, without playing a run, to check how pieces are laid, queued, recycled and
 * parked, and how geometry, materials and invincibility markers behave. Pieces come from a pool
 * held by the world's chooser. In the laying tests Restart parks the pool, then CreateTrackRoot or
 * MakeRoot puts a first piece into use, and LayTrackPieces, AttachRandomPiece or AttachPiece
 * extends the chain through NextTrackPiece. The checks then read the state these calls share: the
 * active list, QueueList, and a piece's height, parked flag and active switch.
 */
#include "TrackFixture.h"

#include "engine/Log.h"
#include "track/TrackSegment.h"

using engine::Vec3;

namespace {

// Every variant a small run needs: one intro, straights, a slope, the tutorial.
struct OpeningWorld {
  TrackWorld world;
  TrackPiece* intro;
  TrackPiece* tutorial;
  OpeningWorld() {
    intro = world.BarePiece(PieceType::ZForesetFlatIntro, 200.0f, "intro");
    tutorial = world.BarePiece(PieceType::Tutorial, 400.0f, "tutorial");
    tutorial->CheckPoints = {{1, 20.0f}};
    // The order expected without the tutorial has two straights in a row, so a single copy in the
    // pool would not do.
    for (int i = 0; i < 6; ++i) world.BarePiece(PieceType::ZForestStaight, 100.0f, "straight");
    world.BarePiece(PieceType::ZForestSlope, 100.0f, "slope");
    world.BarePiece(PieceType::ZForestSquareTurnLeft, 100.0f, "corner");
    auto* segment = world.track().gameObject()->AddComponent<TrackSegment>();
    // The authored sequence is one slope, so its place in the laid order shows when the sequence
    // took over: second without the tutorial, fourth with it.
    segment->pieces = std::vector<PieceType>{PieceType::ZForestSlope};
    world.track().trackSegment = segment;
  }
};

}  // namespace

TEST(TrackOpening, IntroThenTutorialThenTheAuthoredSequence) {
  for (bool tutorial : {true, false}) {
    OpeningWorld o;
    Track& track = o.world.track();
    track.tutorial = tutorial;
    track.Restart();
    TrackPiece* root = track.CreateTrackRoot(EnvType::Forest);
    ASSERT_EQ(root, o.intro);
    track.LayTrackPieces();
    std::vector<PieceType> order = {root->pieceType};
    TrackPiece* p = root;
    for (int i = 0; i < 3; ++i) {
      // The first laying may stop short of the four pieces compared. A missing link is attached
      // here from the same queue, so the walk checks the order of the pieces and not how far the
      // laying reached.
      if (!p->NextTrackPiece) p->AttachRandomPiece(false, track.QueueList, 0);
      p = p->NextTrackPiece;
      ASSERT_NE(p, nullptr);
      order.push_back(p->pieceType);
    }
    // With the tutorial a corner comes between the tutorial piece and the authored slope. Without
    // it the slope follows the intro at once, and straights fill in after the one-entry sequence
    // has run out.
    std::vector<PieceType> expected =
        tutorial ? std::vector<PieceType>{PieceType::ZForesetFlatIntro, PieceType::Tutorial,
                                          PieceType::ZForestSquareTurnLeft, PieceType::ZForestSlope}
                 : std::vector<PieceType>{PieceType::ZForesetFlatIntro, PieceType::ZForestSlope, PieceType::ZForestStaight,
                                          PieceType::ZForestStaight};
    EXPECT_EQ(order, expected) << (tutorial ? "with" : "without") << " the tutorial";
    EXPECT_EQ(track.IsRunningOnTutorialTrack(), tutorial);
    // The intro is 200 long, so an end at 200 means the root was laid from z 0.
    EXPECT_EQ(root->lastZ, 200.0f);
  }
}

TEST(TrackRestart, ParksEverythingAndLeavesTheQueueToTheOpening) {
  OpeningWorld o;
  Track& track = o.world.track();
  track.Restart();
  TrackPiece* root = track.CreateTrackRoot(EnvType::Forest);
  track.LayTrackPieces();
  root->NextTrackPiece->AttachRandomPiece(false, track.QueueList, 0);
  // A known single entry, so the count after the restart shows whether Restart emptied the queue
  // or added to it.
  track.QueueList = {PieceType::ZForestSlope};
  track.Restart();
  EXPECT_TRUE(track.activeTrackPieces.empty());
  for (const auto& list : o.world.chooser().trackPieces)
    for (TrackPiece* p : list) {
      float y = p->transform()->position().y;
      // Both results of a restart are accepted: -1000 for a piece that was merely parked, and
      // -1000 - 2000 = -3000 for one that was also deactivated afterwards.
      EXPECT_TRUE(y == -1000.0f || y == -3000.0f) << y;
      EXPECT_TRUE(p->IsParked());
      EXPECT_FALSE(p->gameObject()->activeSelf());
    }
  EXPECT_EQ(track.QueueList.size(), 1u);
  track.CreateTrackRoot(EnvType::Forest);
  // With the tutorial off, the opening goes straight to the segment's sequence, which is what the
  // last check needs.
  track.tutorial = false;
  track.LayTrackPieces();
  EXPECT_TRUE(track.QueueList.empty());  // the segment's slope was consumed
}

TEST(TrackRestart, ParksEveryPieceWhicheverWayItLeftTheSpot) {
  // A restart looks only at the pieces noted as having left the parking
  // spot; each way of leaving it must be noted, or the piece stays where it is.
  struct Case {
    const char* how;
    // A plain function pointer takes lambdas without captures, so the world and both pieces are
    // passed in as arguments.
    void (*leave)(TrackWorld&, TrackPiece* root, TrackPiece* piece);
  };
  const Case cases[] = {
      {"laid and still in use", [](TrackWorld& w, TrackPiece*, TrackPiece* p) { w.MakeRoot(p); }},
      {"laid, then recycled", [](TrackWorld&, TrackPiece*, TrackPiece* p) {
         // Goes through a laying and a recycling by hand: move, switch on, switch off. The piece
         // ends inactive but still at z 500, so being switched off must not be mistaken for being
         // parked.
         p->transform()->SetLocalPositionAndRotation(Vec3(0.0f, 0.0f, 500.0f), engine::kIdentity);
         p->Activate();
         p->Deactivate();
       }},
      {"placed after another piece, not switched on",
       [](TrackWorld&, TrackPiece* root, TrackPiece* p) { root->LayTrackPiecePosition(p, false); }},
      {"parked at another height", [](TrackWorld&, TrackPiece*, TrackPiece* p) { p->Park(-500.0f); }},
  };
  for (const Case& c : cases) {
    TrackWorld world;
    TrackPiece* root = world.BarePiece(PieceType::ZForestStaight, 40.0f, "root");
    TrackPiece* piece = world.BarePiece(PieceType::ZForestStaight, 40.0f, "piece");
    Track& track = world.track();
    // Parks both pieces first, so that what happens from here on is the departure under test and
    // not a leftover of building the pool.
    track.Restart();
    // The root is in use in all four cases: one of them needs a laid piece to place the other
    // after, and the restart has to deal with a used piece beside the one that left.
    world.MakeRoot(root);
    c.leave(world, root, piece);
    track.Restart();
    for (TrackPiece* p : {root, piece}) {
      float y = p->transform()->position().y;
      // A piece still in use is deactivated by the restart after the parking, which drops it further.
      EXPECT_TRUE(y == TrackPiece::kParkHeight || y == TrackPiece::kParkHeight - 2000.0f) << c.how << ": " << y;
      EXPECT_TRUE(p->IsParked()) << c.how;
      EXPECT_FALSE(p->gameObject()->activeSelf()) << c.how;
    }
  }
}

TEST(TrackRestart, RemovesEachPieceInUseOnceWhetherOrNotTheGameOverRemovedItFirst) {
  for (bool removedFirst : {true, false}) {
    TrackWorld world;
    // Put together by hand while inactive, because the child and its counting listener have to be
    // in place before Create runs on the piece.
    engine::GameObject* go = world.engine().scene().CreateObject("root", world.track().piecesParent());
    go->SetActive(false);
    engine::GameObject* thing = world.engine().scene().CreateObject("thing", go->transform());
    int removals = 0;
    // Held in a local for the whole pass, so the listener stays connected through both restarts.
    engine::Subscription counting = TrackObject::For(thing)->OnDeactivate.Add([&removals] { ++removals; });
    auto* root = go->AddComponent<TrackPiece>();
    root->pieceType = PieceType::ZForestStaight;
    root->Create();
    root->Park(TrackPiece::kParkHeight);
    world.track().Restart();
    world.MakeRoot(root);
    // Removes the pieces ahead of the restart in one of the passes. The count must be 1 both ways:
    // 2 would mean the restart removed an already removed piece again, 0 that it missed one still
    // in use.
    if (removedFirst) world.track().DeactivateTrackPieces();
    world.track().Restart();
    EXPECT_EQ(removals, 1) << (removedFirst ? "removed at the game over" : "only laid");
    EXPECT_TRUE(root->IsParked());
  }
}

TEST(TrackRestart, ParksInThePoolsOrderWhateverOrderThePiecesLeftIn) {
  // Parking switches pieces off, and the order colliders leave the
  // collision world in is the order later queries meet the rest in.
  TrackWorld world;
  TrackPiece* a = world.BarePiece(PieceType::ZForestStaight, 40.0f, "a");
  TrackPiece* b = world.BarePiece(PieceType::ZForestStaight, 40.0f, "b");
  TrackPiece* slope = world.BarePiece(PieceType::ZForestSlope, 40.0f, "slope");
  TrackPiece* intro = world.BarePiece(PieceType::ZForesetFlatIntro, 40.0f, "intro");
  world.track().Restart();
  // The order mixes the types and puts b before a, so it differs from the pool's own order within
  // a list as well as between lists. Parking at -500 counts as leaving, since that is not the
  // parking height.
  for (TrackPiece* p : {slope, b, intro, a}) p->Park(-500.0f);
  std::vector<TrackPiece*> expected;
  // The pool's order is list by list, and within a list in the order it holds its pieces.
  for (const auto& list : world.chooser().trackPieces)
    for (TrackPiece* p : list) expected.push_back(p);
  // Taking the pieces also clears the record, so the same call right afterwards returns nothing.
  EXPECT_EQ(world.chooser().TakeOffSpot(), expected);
  EXPECT_TRUE(world.chooser().TakeOffSpot().empty());
}

TEST(TrackMaterials, CounterpartsFollowTheLatestSets) {
  TrackWorld world;
  engine::MaterialLibrary& lib = world.engine().materials();
  engine::Material* stone = lib.Get("testStone");
  engine::Material* stoneFade = lib.Get("testStone_fadeout");
  Track& track = world.track();
  track.SetMaterials({stone}, {stoneFade});
  // The flag picks the set that is searched: false looks for the fading counterpart, true for the
  // plain one.
  EXPECT_EQ(track.Counterpart(*stone, false), stoneFade);
  EXPECT_EQ(track.Counterpart(*stoneFade, true), stone);
  // Replaces both sets, the fading one with nothing. The plain material then has no counterpart,
  // while the fading one still finds its plain partner, because the set searched for it still
  // holds that partner.
  track.SetMaterials({stone}, {});
  EXPECT_EQ(track.Counterpart(*stone, false), nullptr);
  EXPECT_EQ(track.Counterpart(*stoneFade, true), stone);
}

TEST(TrackRecycling, ExactlyCleanUpDistanceBehindStays) {
  TrackWorld world;
  TrackPiece* exact = world.BarePiece(PieceType::ZForestStaight, 40.0f, "exact");
  TrackPiece* below = world.BarePiece(PieceType::ZForestStaight, 40.0f, "below");
  world.MakeRoot(exact);
  world.MakeRoot(below);
  // Set after MakeRoot, so that laying the piece cannot replace the value under test.
  exact->lastZ = 1000.0f;
  below->lastZ = 999.99f;
  // The distance kept behind the runner is 2000 here: 3000 - 2000 = 1000. A piece ending exactly
  // there stays, and one ending at 999.99 is recycled.
  world.track().CleanupTrackPieces(3000.0f);
  EXPECT_TRUE(world.track().IsPieceInActivePieces(exact));
  EXPECT_FALSE(world.track().IsPieceInActivePieces(below));
  EXPECT_TRUE(below->IsParked());
}

TEST(TrackJetpack, QueuesFlightPiecesForTheFlightLength) {
  TrackWorld world;
  for (int i = 0; i < 4; ++i) world.BarePiece(PieceType::ForestJetpack, 180.0f);
  TrackPiece* on = world.BarePiece(PieceType::ZForestStaight, 200.0f);
  world.MakeRoot(on);
  on->lastZ = 1100.0f;
  Track& track = world.track();
  // Track asks for the piece underfoot through this callback, so no live runner is needed.
  track.runner.onTrackPiece = [on] { return on; };
  // 100 laid ahead: 100, 280, 460, 640.
  EXPECT_FLOAT_EQ(track.LayJetpackPieces(1000.0f, 500.0f, false), 640.0f);
  // Starting from 100, two pieces of 180 reach 460, still short of 500, so a third brings it to
  // 640. The landing is queued behind them and is not part of the returned length.
  std::vector<PieceType> expected = {PieceType::ForestJetpack, PieceType::ForestJetpack, PieceType::ForestJetpack,
                                     PieceType::ForestJetpackLanding};
  EXPECT_EQ(track.QueueList, expected);
  // The second call of the flight measures from what the first recorded...
  EXPECT_FLOAT_EQ(track.LayJetpackPieces(1050.0f, 500.0f, false), 640.0f);
  // The second call uses up the record, so the start of a flight is shared by exactly two calls.
  EXPECT_EQ(track.FlyOnFirstTrackPiece, nullptr);
  // ...and a third records anew: 50 ahead, 230, 410, 590.
  EXPECT_FLOAT_EQ(track.LayJetpackPieces(1050.0f, 500.0f, false), 590.0f);
  EXPECT_EQ(track.FlyOnFirstTrackPiece, on);
}

TEST(TrackJunction, TurningDiscardsTheOtherBranch) {
  for (bool left : {true, false}) {
    TrackWorld world;
    TrackPiece* junction = world.BarePiece(PieceType::ZForestJunction, 40.0f, "junction");
    TrackPiece* main1 = world.BarePiece(PieceType::ZForestStaight, 40.0f, "main1");
    TrackPiece* main2 = world.BarePiece(PieceType::Tutorial, 40.0f, "main2");
    TrackPiece* alt = world.BarePiece(PieceType::ZForestStaight, 40.0f, "alt");
    main2->isTutorial = true;
    world.MakeRoot(junction);
    // The flag names the exit: false is the main one, true the other. The main branch is two
    // pieces long, so discarding it has to follow the chain past its first piece.
    junction->AttachPiece(main1, false);
    main1->AttachPiece(main2, false);
    junction->AttachPiece(alt, true);
    Track& track = world.track();
    track.CleanupWhenTurnOnJunction(junction, left);  // left keeps the main exit
    SCOPED_TRACE(left ? "left" : "right");
    EXPECT_TRUE(track.IsPieceInActivePieces(junction));
    EXPECT_EQ(track.IsPieceInActivePieces(alt), !left);
    EXPECT_EQ(track.IsPieceInActivePieces(main1), left);
    EXPECT_EQ(track.IsPieceInActivePieces(main2), left);
    EXPECT_EQ(alt->IsParked(), left);
    EXPECT_EQ(main1->IsParked(), !left);
    EXPECT_FALSE(main2->IsParked());  // the tutorial piece is only taken off the list
  }
}

TEST(TrackGeometry, PositionsAndTheMovingOrigin) {
  TrackWorld world;
  Track& track = world.track();
  EXPECT_EQ(track.GetPosition(3.0f, 10.0f), Vec3(0.0f));  // no runner
  EXPECT_FLOAT_EQ(track.trackSpacing, 20.0f);
  EXPECT_FLOAT_EQ(track.GetTrackX(2), 40.0f);
  engine::Transform* runner = world.engine().scene().CreateObject("runner")->transform();
  runner->SetRotation(engine::LookRotation(Vec3(1, 0, 0)));
  track.runner.transform = runner;
  Vec3 p = track.GetPosition(5.0f, 10.0f);
  // Facing +x, the 10 of distance runs along x and the 5 sideways comes out as -5 in z. The -20 is
  // one lane spacing, taken off world x whatever the heading.
  EXPECT_NEAR(p.x, -20.0f + 10.0f, 1e-4f);
  EXPECT_NEAR(p.z, -5.0f, 1e-4f);
  // Turning at run distance 100 keeps distances measured along the new heading continuous.
  track.MoveCharacterOriginPoint(Vec3(0, 0, 1), Vec3(1, 0, 0), 100.0f);
  // The turning point lies at x 0 but must still read 100, as if the origin had moved to x -100. A
  // point at x 30 then reads 30 + 100 = 130.
  EXPECT_NEAR(track.GetDistanceSinceCharacterOrigin(Vec3(0, 0, 100), Vec3(1, 0, 0)), 100.0f, 1e-3f);
  EXPECT_NEAR(track.GetDistanceSinceCharacterOrigin(Vec3(30, 0, 100), Vec3(1, 0, 0)), 130.0f, 1e-3f);
  // Lets go of the borrowed transform before the world that holds it is torn down.
  track.runner.transform = nullptr;
}

TEST(TrackInvincibility, MarkersFollowTheChainAndNewPiecesTakeTheState) {
  TrackWorld world;
  // Built from a text entry because the test needs pieces with markers. The three copies serve as
  // the start of the chain, a piece already attached, and a late arrival.
  const char* entry = R"({"name": "Lit", "type": "ZForestStaight", "length": 120, "copies": 3})";
  std::vector<TrackPiece*> pieces = world.BuildFromText(std::string("{\"pieces\": [") + entry + "]}");
  ASSERT_EQ(pieces.size(), 3u);
  world.MakeRoot(pieces[0]);
  pieces[0]->AttachPiece(pieces[1], false);
  world.Frames(300);
  // Reads the first marker and takes it to speak for the whole piece, so a piece without markers
  // must not be passed in.
  auto lit = [](TrackPiece* p) { return (*p->InvincibleObjects)[0]->gameObject()->activeSelf(); };
  EXPECT_FALSE(lit(pieces[1]));
  // Called on the first piece alone; the second lights up because the call walks the chain. The
  // state is also kept on the track.
  pieces[0]->ShowInvincibleRecursiveVisibility(true, false);
  EXPECT_TRUE(lit(pieces[0]));
  EXPECT_TRUE(lit(pieces[1]));
  EXPECT_TRUE(world.track().showInvincibleRecursiveVisibility);
  // Attached after the markers were switched on, so it can get its state only from what the track
  // remembered.
  pieces[1]->AttachPiece(pieces[2], false);
  world.Frames(300);
  EXPECT_TRUE(lit(pieces[2]));
  pieces[0]->ShowInvincibleRecursiveVisibility(false, false);
  EXPECT_FALSE(lit(pieces[2]));
}
