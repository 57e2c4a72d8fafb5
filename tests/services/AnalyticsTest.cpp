// Run events: their names and records, a sink that fails, the writer thread
// that takes them off the frame, and the file sink's rotation.
#include "../ui/PlayFixture.h"
#include "engine/Log.h"
#include "services/ANALYTICS.h"
#include "services/AnalyticsSink.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <stdexcept>
#include <thread>

using namespace ui_test;

TEST_F(PlayFixture, RunEventsAreNamedByTheLevelAndASinkThatFailsBreaksNothing) {
  auto recording = std::make_unique<analytics::RecordingSink>();
  // The raw pointer is taken before the move, because SetSink receives the unique_ptr while the
  // test still has to switch the failure on and off and read the recorded events.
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
  // The size of one shows that failed events are not kept for a later try: of two starts and one
  // fail, only the last start arrives. It still carries run number 2, so a run counts even when
  // its own events were lost.
  ASSERT_EQ(sink->events.size(), 1u);
  EXPECT_EQ(sink->events[0].name, "LevelStart0");
  EXPECT_EQ(sink->events[0].runNumber, 2) << "the second run";
  EXPECT_EQ(sink->events[0].levelNumber, 0);
  EXPECT_FALSE(e.prefs().HasKey("levelNumber")) << "never written";
}

TEST(AnalyticsFile, LinesAreRotatedAtTheSizeLimitAndAFailureThrows) {
  // The process id in the folder name keeps test processes running side by side apart, and
  // remove_all clears what an earlier process with the same id may have left.
  auto dir = std::filesystem::temp_directory_path() / ("runner-analytics-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string path = (dir / "analytics.jsonl").string();
  analytics::JsonLinesSink sink(path, 200);
  // Ten lines cannot fit under the limit: the time text alone is 20 characters, so ten of them
  // already take 200 bytes before any name or number. At least one rotation must therefore happen.
  for (int i = 0; i < 10; ++i) sink.LogEvent({"LevelStart0", "2026-03-10T09:00:00Z", i + 1, 0});
  EXPECT_LE(std::filesystem::file_size(path), 200u);
  ASSERT_TRUE(std::filesystem::exists(path + ".1"));
  EXPECT_LE(std::filesystem::file_size(path + ".1"), 200u);
  std::ifstream in(path);
  // After the loop this holds the newest line of the current file, which must be run 10 because i
  // + 1 ends there; rotation may move older lines away but not the latest.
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

namespace {
// Takes an event only once the test opens the gate (or 2 s passed), noting the thread.
struct GatedSink : analytics::AnalyticsSink {
  std::promise<void> open;
  // Declared after the promise because members are initialised in declaration order and this one
  // reads it. A shared future can be waited on again for each event, and once the gate is open
  // every later wait returns at once.
  std::shared_future<void> gate = open.get_future().share();
  std::vector<std::string> names;
  std::thread::id thread;
  bool fail = false;
  void LogEvent(const analytics::Event& event) override {
    gate.wait_for(std::chrono::seconds(2));
    thread = std::this_thread::get_id();
    if (fail) throw std::runtime_error("the service is down");
    // Names and thread are written here without a lock, so the test reads them only after Flush.
    names.push_back(event.name);
  }
};
}  // namespace

TEST(AnalyticsOffFrame, TheFrameOnlyPostsEveryEventInOrderAndAFailureIsLoggedOnTheAnswer) {
  engine::EngineOptions o = testing_support::TestOptions();
  o.writeOffFrame = true;
  engine::Engine e{o};
  auto* analytics = e.scene().CreateObject("Analytics")->AddComponent<ANALYTICS>();
  auto owned = std::make_unique<GatedSink>();
  GatedSink* sink = owned.get();
  analytics->SetSink(std::move(owned));
  engine::LogCapture log;
  analytics->levelStartAnalytics();
  analytics->levelFailAnalytics();
  // Both events still count because the closed gate holds the writer inside the first one.
  EXPECT_EQ(e.writer().pending(), 2) << "posted, not written in the caller's frame";
  sink->open.set_value();
  e.writer().Flush();
  EXPECT_EQ(sink->names, (std::vector<std::string>{"LevelStart0", "LevelFail0"})) << "every line, in order";
  EXPECT_NE(sink->thread, std::this_thread::get_id());

  sink->fail = true;
  analytics->levelCompleteAnalytics();
  EXPECT_FALSE(log.Contains("was not sent")) << "heard when the writer answers";
  e.writer().Flush();
  EXPECT_TRUE(log.Contains("The analytics event LevelComplete0 was not sent: the service is down"));
}
