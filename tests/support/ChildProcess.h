// Runs a program in a new process and collects what it printed, for tests that need a fresh process
// (a replay in another process, a host program's exit status). Arguments go to the program as they
// stand: no shell is involved.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace torvane::testing {

struct ChildResult {
  int exitCode = -1;   // the program's exit status, or -1 when it did not exit normally
  std::string output;  // standard output and standard error, interleaved
};

// The running test program, to run it again in a child process.
inline std::string SelfProgram() {
  std::vector<char> path(4096);
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  return length > 0 ? std::string(path.data(), static_cast<std::size_t>(length)) : std::string();
}

namespace detail {

inline std::vector<char*> NullTerminated(const std::vector<std::string>& iTexts) {
  std::vector<char*> pointers;
  for (const std::string& text : iTexts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

inline ChildResult Spawn(const std::vector<std::string>& iArguments, char* const* iEnvironment) {
  ChildResult result;
  if (iArguments.empty()) return result;
  const std::vector<char*> argv = NullTerminated(iArguments);
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), iEnvironment);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  if (spawned == 0) {
    char buffer[4096];
    for (;;) {
      const ssize_t count = read(pipeEnds[0], buffer, sizeof buffer);
      if (count > 0)
        result.output.append(buffer, static_cast<std::size_t>(count));
      else if (count < 0 && errno == EINTR)
        continue;
      else
        break;
    }
    int status = 0;
    if (waitpid(child, &status, 0) == child && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  }
  close(pipeEnds[0]);
  return result;
}

}  // namespace detail

// iEnvironment entries ("NAME=value") are added to this process's environment.
inline ChildResult RunChild(const std::vector<std::string>& iArguments,
                            const std::vector<std::string>& iEnvironment = {}) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
  environment.insert(environment.end(), iEnvironment.begin(), iEnvironment.end());
  return detail::Spawn(iArguments, detail::NullTerminated(environment).data());
}

// The child sees exactly iEnvironment ("NAME=value" entries), and nothing of this process's.
inline ChildResult RunChildInEnvironment(const std::vector<std::string>& iArguments,
                                         const std::vector<std::string>& iEnvironment) {
  return detail::Spawn(iArguments, detail::NullTerminated(iEnvironment).data());
}

}  // namespace torvane::testing
