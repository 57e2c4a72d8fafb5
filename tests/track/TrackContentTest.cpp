// The shipped piece content, as the game loads it.
#include "TrackFixture.h"

#include "app/DataCheck.h"
#include "engine/Log.h"
#include "track/TrackDataCheck.h"
#include "track/TrackWalker.h"

// Proves the shipped piece content in three ways: through the registered data checks, through a
// long simulated run, and by comparing two builds of the scene. The run and the builds go through
// BuildTrackScene on an engine seeded with 4242, with log printing off while the scene is built.
// The run then alternates a walker step with an engine frame, so per-frame work keeps up with the
// walker.
TEST(TrackContent, ShippedDataPassesTheDataCheckWithEveryVariantProved) {
  engine::Resources resources;
  resources.SetRoot(RUNNER_RESOURCE_DIR);
  app::DataCheck check;
  RegisterTrackDataChecks(check);
  app::DataCheck::Result r = check.Run(resources);
  // rfind with position 0 matches at the start of the line alone, so a line without the prefix
  // becomes a failure that quotes it.
  for (const std::string& line : r.lines)
    if (line.rfind("Track: ", 0) != 0) ADD_FAILURE() << line;
  EXPECT_EQ(r.errors, 0);
  bool proved = false;
  for (const std::string& line : r.lines) proved = proved || line.find("variants proved passable") != std::string::npos;
  EXPECT_TRUE(proved);
}

TEST(TrackContent, ALongRunNeverRunsOutOfPieces) {
  // Through forest, mine and rock into the forest again at a fast pace:
  // every choice finds a free variant and the chain never ends under the runner.
  engine::Engine engine({RUNNER_RESOURCE_DIR, "", 4242});
  engine::Log::SetPrinting(false);
  TrackSetupResult setup = BuildTrackScene(engine, false);
  engine::Log::SetPrinting(true);
  ASSERT_TRUE(setup.problems.empty());
  TrackDatas::Instance().isTutorialCompleted = [] { return true; };
  setup.track->tutorial = false;
  int noPiece = 0;
  engine::LogCapture log;
  std::vector<EnvType> envs;
  TrackWalker walker(*setup.track, 4242);
  walker.onEnterPiece = [&](TrackPiece* p) {
    // Only changes are recorded: pieces of Forest, Forest, Mine leave two entries.
    EnvType e = p->define->EnvType;
    if (envs.empty() || envs.back() != e) envs.push_back(e);
  };
  walker.Begin(EnvType::Forest);
  // The first stall ends the loop too, and the stall count checked below turns that early end into
  // a failure.
  while (walker.z() < 95000.0f && walker.stalls() == 0) {
    walker.Step(14.0f);
    engine.Frame(1.0 / 60.0);
  }
  for (const auto& e : log.Entries()) noPiece += e.message.find("None of TrackPiece can be Selected.") != std::string::npos;
  EXPECT_EQ(walker.stalls(), 0);
  EXPECT_EQ(walker.attachFailures(), 0);
  EXPECT_EQ(noPiece, 0);
  // Stops here if fewer than four environments were met, since the indexing below would run past
  // the end.
  ASSERT_GE(envs.size(), 4u);
  EXPECT_EQ(envs[0], EnvType::Forest);
  EXPECT_EQ(envs[1], EnvType::Mine);
  EXPECT_EQ(envs[2], EnvType::Rock);
  EXPECT_EQ(envs[3], EnvType::Forest);
}

TEST(TrackContent, PieceFilesReadAheadOnOtherThreadsBuildTheSamePiecesInTheSameOrder) {
  auto build = [](bool ahead) {
    engine::Engine engine({RUNNER_RESOURCE_DIR, "", 4242});
    if (ahead) PieceLibrary::ReadAhead(engine);
    engine::Log::SetPrinting(false);
    TrackSetupResult setup = BuildTrackScene(engine, false);
    engine::Log::SetPrinting(true);
    // Plain strings outlive the engine, which is destroyed when the lambda returns.
    std::vector<std::string> pieces;
    for (TrackPiece* p : setup.track->piecesParent()->gameObject()->GetComponentsInChildren<TrackPiece>(true))
      pieces.push_back(p->gameObject()->name() + "/" + std::to_string(static_cast<int>(p->pieceType)) + "/" +
                       std::to_string(p->objects.size()) + "/" + std::to_string(p->zSize));
    pieces.push_back(std::to_string(setup.files) + " files");
    return pieces;
  };
  std::vector<std::string> inTurn = build(false);
  ASSERT_GT(inTurn.size(), 100u);
  EXPECT_EQ(build(true), inTurn);
}
