/*
 * Runs all registered data checks twice, on the shipped resources and on a temporary folder with
 * two broken templates, and looks only at the report lines that mention prefabs.
 */
#include "app/DataCheck.h"
#include "engine/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> PrefabLines(const app::DataCheck::Result& r) {
  std::vector<std::string> out;
  for (const std::string& l : r.lines)
    if (l.find("Prefabs") != std::string::npos) out.push_back(l);
  return out;
}

}  // namespace

TEST(PrefabDataCheck, ShippedTemplatesPassAndBrokenOnesAreNamed) {
  app::DataCheck check;
  app::RegisterAllDataChecks(check);
  engine::Resources shipped;
  shipped.SetRoot(RUNNER_RESOURCE_DIR);
  EXPECT_TRUE(PrefabLines(check.Run(shipped)).empty());

  // The process id keeps test runs going on at the same time out of each other's folder.
  fs::path root = fs::temp_directory_path() / ("prefab_check_" + std::to_string(::getpid()));
  fs::create_directories(root / "Prefabs/popups");
  std::ofstream(root / "Prefabs/popups/Typo.json") << R"({"type": "label", "txt": "hi"})";
  std::ofstream(root / "Prefabs/popups/Dangling.json") << R"({"children": [{"template": "Prefabs/popups/Gone"}]})";
  engine::Resources broken;
  broken.SetRoot(root.string());
  std::vector<std::string> lines = PrefabLines(check.Run(broken));
  // Removed before the assertions, because a failed ASSERT leaves the test at once and would leave
  // the folder behind.
  fs::remove_all(root);
  ASSERT_EQ(lines.size(), 2u);
  // Searches all lines, so the order in which the two templates are reported does not matter.
  auto has = [&](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(has("Prefabs/popups/Dangling builds the missing template Prefabs/popups/Gone"));
  EXPECT_TRUE(has("Prefabs/popups/Typo: (root): \"txt\" is not a setting of a label"));
}
