// Run events: their names and records, a sink that fails, and the file sink's rotation.
#include "../ui/PlayFixture.h"
#include "engine/Log.h"
#include "services/ANALYTICS.h"
#include "services/AnalyticsSink.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

using namespace ui_test;

TEST_F(PlayFixture, RunEventsAreNamedByTheLevelAndASinkThatFailsBreaksNothing) {
  auto recording = std::make_unique<analytics::RecordingSink>();
  analytics::RecordingSink* sink = recording.get();
  ANALYTICS::instance->SetSink(std::move(recording));
  sink->fail = true;
  engine::LogCapture log;
  Play();
  EXPECT_TRUE(log.Contains("The analytics event LevelStart0 was not sent"));
  Die();
  Seconds(1.1);
  ASSERT_TRUE(Tap("SaveMePopup", "CancelButton"));
  ASSERT_GT(FramesUntil([this] { return Top() == "GameoverUI"; }), 0) << "the game over goes on";
  EXPECT_TRUE(log.Contains("The analytics event LevelFail0 was not sent"));

  sink->fail = false;
  ui->GoToMainMenuFromGame();
  Frame();
  Play();
  ASSERT_EQ(sink->events.size(), 1u);
  EXPECT_EQ(sink->events[0].name, "LevelStart0");
  EXPECT_EQ(sink->events[0].runNumber, 2) << "the second run";
  EXPECT_EQ(sink->events[0].levelNumber, 0);
  EXPECT_FALSE(e.prefs().HasKey("levelNumber")) << "never written";
}

TEST(AnalyticsFile, LinesAreRotatedAtTheSizeLimitAndAFailureThrows) {
  auto dir = std::filesystem::temp_directory_path() / ("runner-analytics-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string path = (dir / "analytics.jsonl").string();
  analytics::JsonLinesSink sink(path, 200);
  for (int i = 0; i < 10; ++i) sink.LogEvent({"LevelStart0", "2026-03-10T09:00:00Z", i + 1, 0});
  EXPECT_LE(std::filesystem::file_size(path), 200u);
  ASSERT_TRUE(std::filesystem::exists(path + ".1"));
  EXPECT_LE(std::filesystem::file_size(path + ".1"), 200u);
  std::ifstream in(path);
  std::string line, last;
  while (std::getline(in, line)) last = line;
  auto j = nlohmann::json::parse(last);
  EXPECT_EQ(j["event"], "LevelStart0");
  EXPECT_EQ(j["run"], 10);
  EXPECT_EQ(j["time"], "2026-03-10T09:00:00Z");

  analytics::JsonLinesSink broken(dir.string(), 200);  // a folder, not a file
  EXPECT_THROW(broken.LogEvent({"LevelFail0", "", 1, 0}), std::exception);
  std::filesystem::remove_all(dir);
}
