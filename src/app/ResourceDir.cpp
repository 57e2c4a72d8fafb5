#include "app/ResourceDir.h"

#include <filesystem>
#include <system_error>

// The path from the installed command's folder to the installed data
// (cmake/Install.cmake derives it from the install layout). Relative, so the
// prefix can move.
#ifndef RUNNER_INSTALLED_RESOURCES
#define RUNNER_INSTALLED_RESOURCES "../share/timberline-dash/Resources"
#endif

namespace app {
namespace fs = std::filesystem;

namespace {

// A folder named Resources that is not ours (say, beside some other tool in
// /usr/bin) must not be taken for the data: ours always has Text/.
bool HoldsGameData(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir / "Text", ec);
}

std::string Joined(const std::vector<std::string>& places) {
  std::string s;
  for (size_t i = 0; i < places.size(); ++i) {
    if (i > 0) s += i + 1 == places.size() ? " and " : ", ";
    s += places[i];
  }
  return s;
}

}  // namespace

ResourceSearch FindResourceDir(const std::string& overrideDir, const std::string& executableDir) {
  ResourceSearch r;
  if (!overrideDir.empty()) {
    r.looked.push_back(overrideDir);
    std::error_code ec;
    if (fs::is_directory(overrideDir, ec))
      r.dir = overrideDir;
    else
      r.error = "the data folder given by --resources does not exist: " + overrideDir;
    return r;
  }
  if (executableDir.empty()) {
    r.error = "the game data cannot be found: the system does not say where the executable is (give --resources DIR)";
    return r;
  }
  const fs::path exe(executableDir);
  for (const fs::path& candidate : {exe / "Resources", exe / RUNNER_INSTALLED_RESOURCES}) {
    std::string place = candidate.lexically_normal().string();
    r.looked.push_back(place);
    if (HoldsGameData(candidate)) {
      r.dir = place;
      return r;
    }
  }
  r.error = "no game data found: looked in " + Joined(r.looked) + " (give its folder with --resources DIR)";
  return r;
}

std::string ExecutableDir() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return {};
  return self.parent_path().string();
}

std::string DefaultResourceDir() {
  ResourceSearch found = FindResourceDir("", ExecutableDir());
  if (!found.dir.empty()) return found.dir;
  return found.looked.empty() ? std::string("Resources") : found.looked.front();
}

}  // namespace app
