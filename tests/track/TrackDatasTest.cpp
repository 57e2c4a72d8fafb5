/*
 * Covers the catalogue of environments and piece types: loading it from the shipped files, parsing
 * single records and whole files, saving it, and choosing the first environment from it. The
 * catalogue is reached through TrackDatas::Instance(), and the load and default setters replace
 * its contents, so a test must copy what it wants to compare before calling the next one. Parsers
 * report trouble through an optional list of problems and can still keep the good entries beside
 * the bad ones. The last test takes the environment records away and looks at what piece selection
 * does then.
 */
#include "TrackFixture.h"

#include "engine/FileUtil.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <filesystem>

TEST(TrackDatas, ShippedFilesHoldTheReferenceContent) {
  engine::Engine e({RUNNER_RESOURCE_DIR, "", 1});
  ASSERT_TRUE(TrackDatas::LoadEnvData());
  ASSERT_TRUE(TrackDatas::LoadTrackPieceTypeData());
  std::vector<std::string> shippedEnv, shippedDefines;
  // Kept as JSON text because the default setters below refill the same catalogue; text also lets
  // whole records be compared without an equality operator.
  for (const auto& env : *TrackDatas::Instance().envsList) shippedEnv.push_back(env->ToJson().dump());
  for (const auto& [t, d] : *TrackDatas::Instance().pieceDefinesMap) shippedDefines.push_back(d.ToJson().dump());
  TrackDatas::SetDefaultEnvData();
  TrackDatas::SetDefaultTrackPieceTypeData();
  std::vector<std::string> refEnv, refDefines;
  for (const auto& env : *TrackDatas::Instance().envsList) refEnv.push_back(env->ToJson().dump());
  for (const auto& [t, d] : *TrackDatas::Instance().pieceDefinesMap) refDefines.push_back(d.ToJson().dump());
  EXPECT_EQ(shippedEnv, refEnv);
  EXPECT_EQ(shippedDefines, refDefines);
  EXPECT_EQ(refDefines.size(), 57u);
  const PieceTypeDefine* forest = TrackDatas::FindDefineByType(PieceType::ZForestStaight);
  ASSERT_NE(forest, nullptr);
  EXPECT_EQ(forest->probability, 12);
  // ZMaxx has no record in the catalogue, and the lookup answers null for such a type.
  EXPECT_EQ(TrackDatas::FindDefineByType(PieceType::ZMaxx), nullptr);
}

TEST(TrackDatas, RecordsKeepTheirDefaultsForAbsentMembers) {
  EnvData env;
  // Members missing from the JSON keep the values the record was constructed with, such as 200 for
  // MinDistanceBetweenTurns.
  ASSERT_TRUE(env.Load(R"({"envType": 3, "minLength": 5})"));
  EXPECT_EQ(env.envType, EnvType::Snow);
  EXPECT_EQ(env.MinDistanceBetweenTurns, 200);
  EXPECT_FALSE(env.allowTurn);
  EXPECT_FALSE(env.postEnvSets.has_value());
  PieceTypeDefine d;
  ASSERT_TRUE(d.Load(R"({"pieceType": 7, "IsJunction": true, "AfterJunctionPiece": 4})"));
  EXPECT_EQ(d.probability, 1);
  EXPECT_EQ(d.AfterJunctionPiece, PieceType::ZForestStaight);
  std::vector<std::string> problems;
  EXPECT_FALSE(d.Load(R"({"pieceType": 99, "probability": "many"})", &problems));
  // One problem for the piece type 99, which is out of range, and one for the probability that is
  // text; the first does not stop the second from being found.
  EXPECT_EQ(problems.size(), 2u);
}

TEST(TrackDatas, FileFormatsAreStringsHoldingRecords) {
  std::map<PieceType, PieceTypeDefine> map;
  std::vector<std::string> problems;
  // Each record is a JSON text inside a JSON string, hence the escaped quotes. The call succeeds
  // although two of the four entries are dropped.
  ASSERT_TRUE(TrackDatas::ParseTrackPieceTypeData(
      R"({"ZForestStaight": "{\"pieceType\":4,\"probability\":3}", "11": "{\"pieceType\":11}", "ZNope": "{}", "ZMineSlope": {}})",
      map, &problems));
  EXPECT_EQ(map.size(), 2u);  // by name and by value
  EXPECT_EQ(map[PieceType::ZForestStaight].probability, 3);
  EXPECT_TRUE(map.count(PieceType::ZForestSlope));
  EXPECT_EQ(problems.size(), 2u);  // the unknown name and the value that is not a string
  // A top level that is not an object fails the whole parse, and a null problem list is accepted.
  EXPECT_FALSE(TrackDatas::ParseTrackPieceTypeData("[]", map, nullptr));
}

TEST(TrackDatas, FirstEnvironment) {
  TrackWorld world(99);
  TrackDatas::SetEnvSetOrder({EnvType::Rock});
  world.tutorialCompleted = false;
  EXPECT_EQ(TrackDatas::CalcFirstEnvType(), EnvType::Forest);  // the tutorial's, whatever the settings
  world.tutorialCompleted = true;
  EXPECT_EQ(TrackDatas::CalcFirstEnvType(), EnvType::Rock);
  // The setter called last decides: from here on Rock, the fixed order's entry, is no longer
  // drawn.
  TrackDatas::SetRandomEnvSet({EnvType::Mine, EnvType::Snow});
  int mine = 0, snow = 0;
  for (int i = 0; i < 2000; ++i) {
    EnvType e = TrackDatas::CalcFirstEnvType();
    mine += e == EnvType::Mine;
    snow += e == EnvType::Snow;
  }
  EXPECT_EQ(mine + snow, 2000);
  // For a fair draw the standard deviation of the share is about 0.011 at 2000 draws, so 0.05
  // leaves more than four of them.
  EXPECT_NEAR(mine / 2000.0, 0.5, 0.05);
  // Empty lists keep the last environment and say so.
  engine::LogCapture log;
  TrackDatas::SetRandomEnvSet({});
  EnvType before = TrackDatas::Instance().firstEnvType;
  EXPECT_EQ(TrackDatas::CalcFirstEnvType(), before);
  TrackDatas::SetEnvSetOrder({});
  EXPECT_EQ(TrackDatas::CalcFirstEnvType(), before);
  EXPECT_TRUE(log.Contains("random environment list is empty"));
  EXPECT_TRUE(log.Contains("fixed environment order is empty"));
}

TEST(TrackDatas, SavingWritesFilesThatLoadBack) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "track_datas_save_test";
  // Leftovers of an earlier run could otherwise pass for files written by this one.
  std::filesystem::remove_all(dir);
  engine::Engine e({RUNNER_RESOURCE_DIR, dir.string(), 1});
  // emplace leaves a list that exists but is empty, which is refused like a failure to save.
  TrackDatas::Instance().envsList.emplace();
  EXPECT_FALSE(TrackDatas::SaveEnvData());  // nothing to save
  TrackDatas::SetDefaultEnvData();
  TrackDatas::SetDefaultTrackPieceTypeData();
  ASSERT_TRUE(TrackDatas::SaveEnvData());
  ASSERT_TRUE(TrackDatas::SaveTrackPieceTypeData());
  auto env = engine::ReadWholeFile((dir / "Resources" / "Text" / "EnvData.txt").string());
  auto defines = engine::ReadWholeFile((dir / "Resources" / "Text" / "TrackPieceTypeData.txt").string());
  ASSERT_TRUE(env && defines);
  std::vector<std::unique_ptr<EnvData>> envs;
  std::map<PieceType, PieceTypeDefine> map;
  std::vector<std::string> problems;
  EXPECT_TRUE(TrackDatas::ParseEnvData(*env, envs, &problems));
  EXPECT_TRUE(TrackDatas::ParseTrackPieceTypeData(*defines, map, &problems));
  // Both parses append to the same list, so this covers the two files together.
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(envs.size(), 4u);
  EXPECT_EQ(map.size(), 57u);
  std::filesystem::remove_all(dir);
}

TEST(TrackDatas, TypeNames) {
  PieceType t;
  EXPECT_TRUE(PieceTypeFromName("ZForesetFlatIntro", t));
  EXPECT_EQ(t, PieceType::ZForesetFlatIntro);
  EXPECT_TRUE(PieceTypeFromName("36", t));
  EXPECT_EQ(t, PieceType::ZForestToMine);
  // Names are matched with their case, and a number must be in range and take up the whole text.
  EXPECT_FALSE(PieceTypeFromName("zforeststaight", t));
  EXPECT_FALSE(PieceTypeFromName("58", t));
  EXPECT_FALSE(PieceTypeFromName("4x", t));
  EXPECT_STREQ(PieceTypeName(PieceType::ZRockToMine), "ZRockToMine");
}

TEST(PieceSelection, WithoutEnvironmentRecordsAStraightKeepsTheChainGoing) {
  TrackWorld world;
  TrackDatas::Instance().envsList->clear();
  TrackPiece* prev = world.BarePiece(PieceType::ZMineSlope);
  world.MakeRoot(prev);
  engine::LogCapture log;
  std::vector<PieceType> queue;
  // The fallback is the straight of the previous piece's own environment, here the mine's.
  EXPECT_EQ(world.chooser().MoveForward(prev, 0.0f, queue, 0), PieceType::ZMineStaight);
  EXPECT_TRUE(log.Contains("no environment records"));
}
