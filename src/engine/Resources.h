// Text resources by name: "Text/EnvData" is <root>/Text/EnvData.json. Names
// come from data files too, so a name that would leave the root is refused.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

class Resources {
 public:
  void SetRoot(const std::string& root) { root_ = root; }
  const std::string& root() const { return root_; }

  // The text of a resource, or nothing (logged) when missing or refused.
  std::optional<std::string> LoadText(const std::string& name) const;
  // Same, without logging a missing resource (optional files).
  std::optional<std::string> TryLoadText(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // The file a name maps to; empty for a refused name.
  std::string PathFor(const std::string& name) const;
  static bool IsSafeName(const std::string& name);
  // Every resource name under a folder ("Text"), recursively, sorted.
  std::vector<std::string> List(const std::string& folder = "") const;

 private:
  std::string root_;
};

}  // namespace engine
