// Runs the real runner binary for tests of its command line.
#pragma once

#include <array>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Set when the tests run on another processor's emulator.
#ifndef RUNNER_EMULATOR
#define RUNNER_EMULATOR ""
#endif

namespace testing_support {

// Starts the shell command line `command` as a child, its stdout on a pipe
// whose reading end goes to `out` when one is given; the child's id, or -1.
// Spawned rather than forked: the processor emulator here hangs in fork but
// not in a spawn, and a spawn leaves no copy of the test's threads about.
inline pid_t SpawnShell(const std::string& command, int* out = nullptr) {
  int fds[2] = {-1, -1};
  // Close-on-exec: a child started meanwhile must not hold another's pipe open.
  if (out && ::pipe2(fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  if (out) ::posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  std::string sh = "sh", dashC = "-c", line = command;
  char* argv[] = {sh.data(), dashC.data(), line.data(), nullptr};
  pid_t pid = -1;
  int failed = ::posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  if (out) {
    ::close(fds[1]);
    if (failed) ::close(fds[0]);
    else *out = fds[0];
  }
  return failed ? -1 : pid;
}

// `binary` with `args` (each quoted as a shell word where needed), through the
// emulator when the tests run on another processor's; `exec` keeps the
// child's id, so a kill reaches the program itself.
inline pid_t SpawnThroughEmulator(const std::string& binary, const std::string& args, int* out = nullptr) {
  return SpawnShell(std::string("exec ") + RUNNER_EMULATOR + " " + binary + " " + args, out);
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
