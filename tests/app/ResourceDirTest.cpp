// The data folder is found from the executable's own folder, in a build tree
// and in an installed prefix, and a missing one is one error naming where
// the game looked.
#include "app/ResourceDir.h"

#include "RunnerProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The folder is named by the process id, so test processes running side by side keep apart. Within
// one process each tree has the same path: the constructor clears it and the destructor deletes
// it, so two may not be alive at once.
struct TempTree {
  fs::path root = fs::temp_directory_path() / ("runner-resdir-" + std::to_string(::getpid()));
  TempTree() {
    fs::remove_all(root);
    fs::create_directories(root / "bin");
  }
  ~TempTree() { fs::remove_all(root); }
  // A Text folder inside is what makes a folder count as game data here; the stray cases create
  // Resources without one and expect it to be passed over.
  void Data(const fs::path& dir) { fs::create_directories(root / dir / "Text"); }
  // Normalised, because the tests compare these paths as plain strings and search for them inside
  // error messages.
  std::string operator()(const fs::path& p) const { return (root / p).lexically_normal().string(); }
};

}  // namespace

TEST(ResourceDir, FoundBesideTheExecutableOrUnderTheInstalledShareFolder) {
  struct Case {
    const char* name;
    std::vector<const char*> data;  // folders holding game data
    const char* expected;           // empty: none found
    bool strayFolder = false;       // an empty bin/Resources, as some other program might leave
  } cases[] = {
      {"build tree", {"bin/Resources"}, "bin/Resources"},
      {"installed prefix", {"share/timberline-dash/Resources"}, "share/timberline-dash/Resources"},
      {"beside the executable wins", {"bin/Resources", "share/timberline-dash/Resources"}, "bin/Resources"},
      {"a stray Resources is passed over", {"share/timberline-dash/Resources"}, "share/timberline-dash/Resources",
       true},
      {"a stray Resources is not data", {}, "", true},
      {"nothing", {}, ""},
  };
  for (const Case& c : cases) {
    TempTree t;
    for (const char* d : c.data) t.Data(d);
    if (c.strayFolder) fs::create_directories(t.root / "bin/Resources");
    // The empty first argument means no override. Given bin, the search must prefer bin/Resources
    // and otherwise reach share/timberline-dash/Resources one level up.
    app::ResourceSearch r = app::FindResourceDir("", t("bin"));
    if (*c.expected) {
      EXPECT_EQ(r.dir, t(c.expected)) << c.name;
      EXPECT_TRUE(r.error.empty()) << c.name;
    } else {
      EXPECT_TRUE(r.dir.empty()) << c.name;
      // One line that names both places.
      EXPECT_NE(r.error.find(t("bin/Resources")), std::string::npos) << r.error;
      EXPECT_NE(r.error.find(t("share/timberline-dash/Resources")), std::string::npos) << r.error;
      EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
  }
}

TEST(ResourceDir, TheOverrideIsTakenAsItIsOrRefused) {
  TempTree t;
  t.Data("bin/Resources");
  fs::create_directories(t.root / "elsewhere");
  // The elsewhere folder has no Text inside and bin/Resources does, yet elsewhere is returned: an
  // override is not checked for data.
  EXPECT_EQ(app::FindResourceDir(t("elsewhere"), t("bin")).dir, t("elsewhere"));
  app::ResourceSearch missing = app::FindResourceDir(t("nowhere"), t("bin"));
  // No falling back: bin/Resources has data, but a missing override still leaves dir empty.
  EXPECT_TRUE(missing.dir.empty());
  EXPECT_NE(missing.error.find(t("nowhere")), std::string::npos) << missing.error;
}

TEST(ResourceDir, TheRunningTestFindsItsOwnFolder) {
  // Holds as long as the build puts this test and the runner in the same folder.
  EXPECT_EQ(fs::path(app::ExecutableDir()), fs::path(RUNNER_BINARY).parent_path());
}

TEST(ResourceDir, ACopiedRunnerWithoutDataSaysWhereItLooked) {
  TempTree t;
  // The copy's own folder decides where it looks, so data beside the original binary must not be
  // found.
  fs::copy_file(RUNNER_BINARY, t.root / "bin/runner");
  fs::permissions(t.root / "bin/runner", fs::perms::owner_exec, fs::perm_options::add);
  testing_support::ProcessResult r = testing_support::RunRunnerAt(t("bin/runner"), "--check-data");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("no game data found: looked in " + t("bin/Resources")), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("resources checked"), std::string::npos) << r.out;
  // --resources still reaches the data from anywhere.
  EXPECT_EQ(testing_support::RunRunnerAt(t("bin/runner"), "--check-data --resources " RUNNER_RESOURCE_DIR).code, 0);
}
