// Where the game's data folder is. Nothing is compiled in as an absolute
// path, so a copied build tree or a relocated install keeps working: the
// folder is looked for beside the executable (a build tree links its
// Resources there) and under the install prefix's share folder, unless
// --resources names it.
#pragma once

#include <string>
#include <vector>

namespace app {

struct ResourceSearch {
  std::string dir;                  // empty: no data folder was found
  std::vector<std::string> looked;  // every place tried, in order
  std::string error;                // one line naming where it looked; empty when found
};

// overrideDir is what --resources gave (empty: search); executableDir is the
// folder the running binary sits in.
ResourceSearch FindResourceDir(const std::string& overrideDir, const std::string& executableDir);

// The folder of the running executable, or empty when the system cannot say.
std::string ExecutableDir();

// The folder a plain start would use (no --resources); the first place
// searched when none holds data, so callers still get a path to report.
std::string DefaultResourceDir();

}  // namespace app
