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

// iEnvironment entries ("NAME=value") are added to this process's environment.
inline ChildResult RunChild(const std::vector<std::string>& iArguments,
                            const std::vector<std::string>& iEnvironment = {}) {
  std::vector<char*> argv;
  for (const std::string& argument : iArguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** entry = environ; *entry; ++entry) envp.push_back(*entry);
  for (const std::string& entry : iEnvironment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);

  ChildResult result;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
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

}  // namespace torvane::testing
