// The --check-data mode: every resource under Resources/ is loaded and
// validated. Each subsystem registers checkers for the resources it owns;
// files nobody claims are still parsed as JSON.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Resources;
}

namespace app {

class DataCheck {
 public:
  // Problems go into the list, one line each, without the resource name.
  using Checker = std::function<void(const std::string& text, std::vector<std::string>& problems)>;
  // Checks that need every resource at once (a piece solver, cross references).
  using WholeChecker = std::function<void(const engine::Resources& resources, std::vector<std::string>& problems,
                                          std::vector<std::string>& report)>;

  // A checker for every resource whose name starts with prefix.
  void Register(const std::string& prefix, Checker checker);
  void RegisterWhole(const std::string& title, WholeChecker checker);

  struct Result {
    int resources = 0;
    int errors = 0;
    std::vector<std::string> lines;  // problems, then report lines
  };
  Result Run(const engine::Resources& resources) const;
  // The per-resource checkers by prefix (the fuzz target feeds them).
  const std::vector<std::pair<std::string, Checker>>& checkers() const { return checkers_; }

 private:
  std::vector<std::pair<std::string, Checker>> checkers_;
  std::vector<std::pair<std::string, WholeChecker>> wholes_;
};

// Every subsystem's checkers.
void RegisterAllDataChecks(DataCheck& check);

}  // namespace app
