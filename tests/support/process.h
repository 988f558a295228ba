// Child processes for end-to-end tests: start a program with its own
// environment, capture what it writes, wait for its exit with a time limit.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct ExitStatus {
  bool Exited = false;  // ended through exit(); Code is valid
  int Code = -1;
  int Signal = 0;  // ended by this signal
  bool CoreDumped = false;
  bool TimedOut = false;  // still running at the deadline and killed then
  // "exit code 0", "killed by signal 11 (core dumped)", "timed out", ...
  std::string Describe() const;
};

// Environment changes on top of this process's: "NAME=value" sets, "NAME" unsets.
using EnvChanges = std::vector<std::string>;

class Process {
 public:
  // Runs program (a path) with args; stdout and stderr go to files read by
  // Stdout()/Stderr(). Throws std::runtime_error when it cannot start.
  static Process Start(const std::string& program, const std::vector<std::string>& args = {},
                       const EnvChanges& env = {});

  Process(Process&& other) noexcept;
  Process& operator=(Process&&) = delete;
  // Kills the process group if still running.
  ~Process();

  pid_t Pid() const { return pid_; }
  bool Running();
  // Waits for the exit; at the deadline kills the process group and reports TimedOut.
  ExitStatus Wait(std::chrono::milliseconds timeout);
  void Kill();

  std::string Stdout() const;
  std::string Stderr() const;

 private:
  Process() = default;
  bool Reap(bool block);

  pid_t pid_ = -1;
  bool reaped_ = false;
  ExitStatus status_;
  std::string outPath_, errPath_;
};

struct CommandResult {
  ExitStatus Status;
  std::string Out, Err;
  bool Ok() const { return Status.Exited && Status.Code == 0; }
};

// Runs a command found on PATH (argv[0]) to its end, killed at the deadline.
CommandResult RunCommand(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                         const EnvChanges& env = {});

// Polls condition until it holds or the time is up; returns its last value.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds poll = std::chrono::milliseconds(50));

}  // namespace testsupport
