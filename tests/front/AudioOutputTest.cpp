// The sound card, as far as a build machine can check it without one: a
// driver that plays into nothing is told apart and the game goes on quiet
// with a single line said, and the runs that are not the window game (the
// headless loop, a screenshot) never open a device at all.
#include "front/AudioOutput.h"

#include "TestEngine.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Sets an environment variable for the scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(AudioOutput, TheDummyDriverMeansNoSoundSaidOnceAndTheOneShotsAreStillTaken) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  engine::LogCapture log;
  engine::Engine e{testing_support::TestOptions()};
  front::AudioOutput output;
  for (int i = 0; i < 5; ++i) {
    e.audio().QueueOneShot("uiClick", 1.0f, 1.0f);
    e.Frame(1.0 / 60);
    output.Follow(e);
    EXPECT_EQ(e.audio().PendingOneShots(), 0u) << "a silent game must not pile them up";
  }
  EXPECT_FALSE(output.open());
  int lines = 0;
  for (const auto& entry : log.Entries()) lines += entry.message.find("No sound") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(log.Contains("dummy"));
}

// The disk driver writes whatever it is given to a file the moment a device
// opens: no file, no device.
TEST(AudioOutput, TheHeadlessRunAndTheScreenshotNeverOpenADevice) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("runner_nodevice_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path wave = dir / "sound.raw";
  const std::string env = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" SDL_AUDIODRIVER=disk "
                          "SDL_DISKAUDIOFILE='" + wave.string() + "' ";
  const std::string data = " --data-dir '" + (dir / "data").string() + "'";
  struct Case {
    const char* what;
    std::string command;
  };
  const Case cases[] = {
      {"headless", env + "'" + RUNNER_BINARY + "' --headless --autoplay --seconds 2" + data},
      {"screenshot", env + "SDL_VIDEODRIVER=offscreen '" + RUNNER_BINARY + "' --screenshot '" +
                         (dir / "shot.png").string() + "' --frames 30 --size 160x90" + data},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string cmd = c.command + " >'" + (dir / "log.txt").string() + "' 2>&1";
    int rc = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << cmd;
    EXPECT_FALSE(fs::exists(wave));
  }
  EXPECT_TRUE(fs::exists(dir / "shot.png")) << "the screenshot run did run";
  fs::remove_all(dir);
}

}  // namespace
