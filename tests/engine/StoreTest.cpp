/*
 * Checks what the engine reads and writes on disk: preferences kept between runs and text
 * resources loaded by name. The preference tests give each engine a private temporary folder and
 * remove it at the end; reloading is tested by building a second engine on the same folder after
 * the first is gone.
 */
#include "engine/Engine.h"
#include "engine/FileUtil.h"
#include "TestEngine.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;
namespace fs = std::filesystem;

namespace {
// The process id keeps test runs side by side apart, and anything left under the same name is
// cleared first. The caller removes the folder.
std::string TempDir(const std::string& name) {
  fs::path p = fs::temp_directory_path() / ("runner-test-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p.string();
}
}  // namespace

TEST(Preferences, ValuesSurviveAReloadAndKeepTheirKind) {
  std::string dir = TempDir("prefs");
  {
    Engine e{testing_support::TestOptions(dir)};
    e.prefs().SetInt("SideCount", 3);
    e.prefs().SetFloat("volume", 0.25f);
    // Digits stored as text, which must come back as text and not turn into a number.
    e.prefs().SetString("newRunTime", "1766400000");
    e.Frame(1.0 / 60.0);  // written at the end of the frame
  }
  Engine e{testing_support::TestOptions(dir)};
  EXPECT_EQ(e.prefs().GetInt("SideCount"), 3);
  EXPECT_FLOAT_EQ(e.prefs().GetFloat("volume"), 0.25f);
  EXPECT_EQ(e.prefs().GetString("newRunTime"), "1766400000");
  EXPECT_EQ(e.prefs().GetInt("volume", -7), -7);  // a float read as an int gives the default
  EXPECT_FALSE(e.prefs().HasKey("missing"));
  // A leftover temporary file would mean the write never finished its replacement.
  EXPECT_FALSE(fs::exists(dir + "/prefs.json.tmp"));
  fs::remove_all(dir);
}

TEST(Preferences, DamagedFileStartsFromDefaults) {
  std::string dir = TempDir("prefs-bad");
  ASSERT_TRUE(WriteFileAtomic(dir + "/prefs.json", "{not json"));
  // Made before the engine so that an error logged while the engine is being built is caught too.
  LogCapture capture;
  Engine e{testing_support::TestOptions(dir)};
  EXPECT_EQ(e.prefs().GetInt("x", 5), 5);
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);
  fs::remove_all(dir);
}

TEST(Resources, NamesThatWouldLeaveTheFolderAreRefused) {
  Engine e{testing_support::TestOptions()};
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {
      {"Text/Strings/English", true},
      {"Settings/Layers", true},
      {"../CMakeLists.txt", false},
      {"Text/../../README.md", false},
      {"/etc/passwd", false},
      {"Text//Strings/English", false},
      {"Text\\..\\..\\x", false},
      {"./Text/Strings/English", false},
      {"", false},
  };
  for (const Case& c : cases) {
    // A fresh capture for each name, so a message from an earlier case cannot satisfy this one.
    LogCapture capture;
    auto text = e.resources().LoadText(c.name);
    EXPECT_EQ(text.has_value(), c.ok) << c.name;
    if (!c.ok) {
      EXPECT_TRUE(capture.Contains("Resource name refused")) << c.name;
    }
  }
  // A well-formed name with nothing behind it gives an empty result, not an exception.
  EXPECT_FALSE(e.resources().LoadText("Text/NoSuchThing").has_value());
}
