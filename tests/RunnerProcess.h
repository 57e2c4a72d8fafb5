// Runs the real runner binary for tests of its command line.
#pragma once

#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

// Set when the tests run on another processor's emulator.
#ifndef RUNNER_EMULATOR
#define RUNNER_EMULATOR ""
#endif

namespace testing_support {

// In a forked child: becomes `binary` with `args` (each already quoted as a
// shell word where needed), through the emulator when the tests run on
// another processor's; the process keeps its id, so a kill reaches the program.
[[noreturn]] inline void ExecThroughEmulator(const std::string& binary, const std::string& args) {
  std::string cmd = std::string("exec ") + RUNNER_EMULATOR + " " + binary + " " + args;
  ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
  ::_exit(127);
}

struct ProcessResult {
  int code = -1;    // exit code, -1 when it did not exit normally
  std::string out;  // what it wrote to the captured stream
};

// Runs `binary` (a runner build) with `args`; `redirect` decides what is
// captured (" 2>&1" for both streams, " 2>file" to keep stderr apart).
inline ProcessResult RunRunnerAt(const std::string& binary, const std::string& args,
                                 const std::string& redirect = " 2>&1") {
  std::string cmd = std::string(RUNNER_EMULATOR) + " " + binary + " " + args + redirect;
  ProcessResult r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int status = ::pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The build's own runner.
inline ProcessResult RunRunnerBinary(const std::string& args, const std::string& redirect = " 2>&1") {
  return RunRunnerAt(RUNNER_BINARY, args, redirect);
}

}  // namespace testing_support
