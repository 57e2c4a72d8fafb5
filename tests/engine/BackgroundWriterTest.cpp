/*
 * Exercises file output that must not hold up or flood the game: jobs queued per file on a writer
 * thread, preferences retried when their folder refuses them, and a log that rotates at a size
 * limit. Jobs run on the writer's thread, while their answers wait for Poll or Flush. The
 * preferences test runs the same scenario with writing in the frame and off it, and expects the
 * same bounds from both.
 */
#include "engine/BackgroundWriter.h"
#include "engine/Engine.h"
#include "engine/FileUtil.h"
#include "engine/LogFile.h"
#include "engine/Log.h"
#include "TestEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

TEST(BackgroundWriter, AnswersComeAtPollAndAWaitingJobIsReplacedByTheNewerContentOfItsFile) {
  BackgroundWriter writer;
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  std::vector<std::string> written, answers;
  std::mutex m;
  // The returned job runs on the writer's thread, so it records its text under the mutex.
  auto job = [&](std::string text, bool ok) {
    return [&, text, ok] {
      std::lock_guard<std::mutex> lock(m);
      written.push_back(text);
      return ok;
    };
  };
  // The first job holds the thread, so the next two wait behind it.
  writer.Post("a", [&, gate] {
    gate.wait();
    return true;
  }, [&](bool ok) { answers.push_back(std::string("first ") + (ok ? "ok" : "failed")); });
  writer.Post("b", job("b1", true), [&](bool ok) { answers.push_back(std::string("b1 ") + (ok ? "ok" : "failed")); });
  writer.Post("b", job("b2", false), [&](bool ok) { answers.push_back(std::string("b2 ") + (ok ? "ok" : "failed")); });
  // Still three although b1 will never run: a replaced job stays pending until its caller has been
  // answered.
  EXPECT_EQ(writer.pending(), 3);
  writer.Poll();
  EXPECT_TRUE(answers.empty()) << "nothing has finished";
  release.set_value();
  writer.Flush();
  EXPECT_EQ(written, (std::vector<std::string>{"b2"})) << "only the newest content of a file is written";
  // b1's own job would have returned true; its caller hears "failed" because b2, which took its
  // place, returned false.
  EXPECT_EQ(answers, (std::vector<std::string>{"first ok", "b1 failed", "b2 failed"}))
      << "the replaced job's caller hears what happened to the content that superseded it";
  EXPECT_EQ(writer.pending(), 0);
}

TEST(Preferences, AFolderThatRefusesTheFileIsTriedLessAndLessOftenAndSaidOnce) {
  for (bool offFrame : {false, true}) {
    EngineOptions o = testing_support::TestOptions();
    o.writeOffFrame = offFrame;
    Engine e{o};
    // A data folder that is a file: nothing can ever be written under it.
    fs::path blocker = fs::temp_directory_path() / ("runner-prefs-blocked-" + std::to_string(::getpid()));
    { std::ofstream(blocker.string()) << "x"; }
    e.prefs().Open((blocker / "prefs.json").string());
    // Created anew for each mode, so the single error expected below is counted per mode.
    LogCapture log;
    // The writer answers within the frame's time, as it would on a real clock.
    auto frame = [&] {
      e.Frame(1.0 / 60.0);
      if (offFrame) e.writer().Flush();
    };
    e.prefs().SetInt("SideCount", 1);
    for (int i = 0; i < 60 * 30; ++i) {
      if (i % 60 == 0) e.prefs().SetInt("SideCount", i);  // a change every second
      frame();
    }
    // Delivers the answer of a write still in flight before the failures are counted.
    e.writer().Flush();
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << (offFrame ? "off the frame" : "in the frame");
    int tries = e.prefs().failedWrites();
    EXPECT_GE(tries, 3) << (offFrame ? "off the frame" : "in the frame");
    // About thirty changes arrive in those 30 s, so ten tries or fewer also shows that a new
    // change does not set off a try of its own.
    EXPECT_LE(tries, 10) << "30 s of changes are not 1,800 attempts";
    // The folder comes back: the next try writes it and says so.
    fs::remove(blocker);
    fs::create_directories(blocker);
    // Up to 70 s of frames leave room for the lengthened wait between tries; the loop ends early
    // once a successful write resets the failure count.
    for (int i = 0; i < 60 * 70 && e.prefs().failedWrites() > 0; ++i) frame();
    EXPECT_EQ(e.prefs().failedWrites(), 0);
    EXPECT_TRUE(fs::exists(blocker / "prefs.json"));
    EXPECT_TRUE(log.Contains("written again"));
    fs::remove_all(blocker);
  }
}

TEST(LogFile, KeepsEveryLineWithItsLevelAndStaysBoundedByRotating) {
  fs::path dir = fs::temp_directory_path() / ("runner-logfile-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "runner.log").string();
  {
    // The inner scope destroys the LogFile before its files are read back.
    LogFile file(path, 400);
    for (int i = 0; i < 40; ++i) Log::Warning("line " + std::to_string(i));
    Log::Error("the last one");
  }
  std::string now = *ReadWholeFile(path), before = *ReadWholeFile(path + ".1");
  EXPECT_NE(now.find("[error] the last one"), std::string::npos) << now;
  EXPECT_NE(before.find("[warning] line "), std::string::npos) << before;
  EXPECT_LE(now.size(), 400u);
  EXPECT_LE(before.size(), 400u);
  EXPECT_FALSE(fs::exists(path + ".2")) << "one older file, never more";
  fs::remove_all(dir);
}
