/*
 * Starts child programs with stdout and stderr sent to temporary files, tracks them until they
 * end, and runs short commands to completion. Start and RunCommand both go through Spawn, which
 * builds the environment and argv pointer arrays, opens the output files, then forks and execs the
 * program in a new process group. Because of that group, Kill, Wait's deadline and the
 * destructor's SIGKILL reach the program's own children as well. A Process owns its pid and both
 * files: Reap records the exit status once, and the destructor kills an unreaped group and unlinks
 * the files. Output is read back from the files on demand, so Stdout and Stderr show whatever has
 * been written so far.
 */
#include "process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testsupport {

namespace {

// mkstemp replaces XXXXXX to get a unique name and creates the file; the descriptor is closed at
// once and only the path is kept, for Spawn to reopen with O_TRUNC. An unset or empty TMPDIR falls
// back to /tmp.
std::string TempFile(const char* tag) {
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir && *dir ? dir : "/tmp") + "/testsupport-" + tag + "-XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0)
    throw std::runtime_error("cannot create a temporary file: " + std::string(std::strerror(errno)));
  close(fd);
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void ExecChild(const std::vector<char*>& argv, const std::vector<char*>& envp, bool searchPath,
                            int outFd, int errFd) {
  setpgid(0, 0);  // its own group, so a kill takes its children too
  // stdin comes from /dev/null, so a child that reads input sees end of file instead of sharing
  // the test runner's stdin.
  const int devnull = open("/dev/null", O_RDONLY);
  if (devnull >= 0) dup2(devnull, 0);
  dup2(outFd, 1);
  dup2(errFd, 2);
  if (searchPath) {
    execvpe(argv[0], argv.data(), envp.data());
  } else {
    execve(argv[0], argv.data(), envp.data());
  }
  // Reached only when exec failed; write and _exit are used here because stdio is not
  // async-signal-safe after fork, and 127 tells the parent the program never ran.
  const char msg[] = "testsupport: exec failed\n";
  (void)!write(2, msg, sizeof msg - 1);
  _exit(127);
}

// Example: changes {"A=1", "B"} remove every existing A= and B= entry and then append A=1, leaving
// B unset. Matching on name plus "=" keeps "QT" from removing "QT_QPA_PLATFORM=...".
std::vector<std::string> Environment(const EnvChanges& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const std::string& c : changes) {
    const std::string name = c.substr(0, c.find('='));
    std::erase_if(env, [&](const std::string& v) { return v.compare(0, name.size() + 1, name + "=") == 0; });
    if (c.find('=') != std::string::npos) env.push_back(c);
  }
  return env;
}

// The pointers point into the strings' buffers, so the strings must stay alive and unchanged until
// exec; the trailing nullptr is the terminator execve needs.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// argv is taken by value so that Pointers can point into this call's own copy, which lives until
// fork and exec are done.
pid_t Spawn(std::vector<std::string> argv, const EnvChanges& changes, bool searchPath,
            const std::string& outPath, const std::string& errPath) {
  std::vector<std::string> env = Environment(changes);
  const std::vector<char*> argvp = Pointers(argv), envp = Pointers(env);
  const int outFd = open(outPath.c_str(), O_WRONLY | O_TRUNC);
  const int errFd = open(errPath.c_str(), O_WRONLY | O_TRUNC);
  if (outFd < 0 || errFd < 0) throw std::runtime_error("cannot open the output files of " + argv[0]);
  const pid_t pid = fork();
  if (pid == 0) ExecChild(argvp, envp, searchPath, outFd, errFd);
  // The parent closes its copies whether or not fork succeeded; the child already holds the files
  // as descriptors 1 and 2.
  close(outFd);
  close(errFd);
  if (pid < 0) throw std::runtime_error("cannot fork for " + argv[0] + ": " + std::strerror(errno));
  // Both parent and child call setpgid, so the group exists no matter which of them runs first
  // after the fork.
  setpgid(pid, pid);  // also here, so a kill right after the fork finds the group
  return pid;
}

// A status that is neither an exit nor a signal keeps the defaults, Exited false and Signal 0,
// which Describe reports as "not ended".
ExitStatus FromWaitStatus(int status) {
  ExitStatus s;
  if (WIFEXITED(status)) {
    s.Exited = true;
    s.Code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    s.Signal = WTERMSIG(status);
    s.CoreDumped = WCOREDUMP(status);
  }
  return s;
}

}  // namespace

std::string ExitStatus::Describe() const {
  std::string d;
  if (Exited) {
    d = "exit code " + std::to_string(Code);
  } else if (Signal) {
    d = "killed by signal " + std::to_string(Signal) + " (" + strsignal(Signal) + ")";
    if (CoreDumped) d += " (core dumped)";
  } else {
    d = "not ended";
  }
  // Example: a run killed at its deadline reads "timed out, then killed by signal 9 (...)".
  if (TimedOut) d = "timed out, then " + d;
  return d;
}

Process Process::Start(const std::string& program, const std::vector<std::string>& args,
                       const EnvChanges& env) {
  // Checking first gives a clear error before forking; otherwise a bad path would only show up as
  // exit code 127.
  if (access(program.c_str(), X_OK) != 0) throw std::runtime_error("not an executable file: " + program);
  Process p;
  p.outPath_ = TempFile("out");
  p.errPath_ = TempFile("err");
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  p.pid_ = Spawn(argv, env, false, p.outPath_, p.errPath_);
  return p;
}

// The moved-from object gets pid -1 and empty paths, so its destructor neither kills the process
// nor unlinks the files.
Process::Process(Process&& o) noexcept
    : pid_(o.pid_),
      reaped_(o.reaped_),
      status_(o.status_),
      outPath_(std::move(o.outPath_)),
      errPath_(std::move(o.errPath_)) {
  o.pid_ = -1;
  o.outPath_.clear();
  o.errPath_.clear();
}

Process::~Process() {
  if (pid_ > 0 && !reaped_) {
    kill(-pid_, SIGKILL);
    Reap(true);
  }
  if (!outPath_.empty()) unlink(outPath_.c_str());
  if (!errPath_.empty()) unlink(errPath_.c_str());
}

// waitpid is retried on EINTR. With block false it returns 0 while the child still runs, so Reap
// reports false. TimedOut is carried over because Wait sets it before Kill reaps.
bool Process::Reap(bool block) {
  if (reaped_) return true;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r != pid_) return false;
  const bool timedOut = status_.TimedOut;
  status_ = FromWaitStatus(status);
  status_.TimedOut = timedOut;
  reaped_ = true;
  return true;
}

bool Process::Running() { return pid_ > 0 && !Reap(false); }

ExitStatus Process::Wait(std::chrono::milliseconds timeout) {
  // pid_ is only 0 or less in a moved-from object, which returns its stored status.
  if (pid_ <= 0) return status_;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!Reap(false)) {
    if (std::chrono::steady_clock::now() >= deadline) {
      status_.TimedOut = true;
      Kill();
      break;
    }
    // Polls every 10 ms, so the exit is noticed at most that late.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status_;
}

void Process::Kill() {
  if (pid_ <= 0 || reaped_) return;
  kill(-pid_, SIGKILL);
  Reap(true);
}

// A moved-from Process has empty paths and reads as empty output.
std::string Process::Stdout() const { return outPath_.empty() ? std::string() : ReadFile(outPath_); }
std::string Process::Stderr() const { return errPath_.empty() ? std::string() : ReadFile(errPath_); }

// Unlike Start, this searches PATH through execvpe and does not keep a Process: it polls every 5
// ms, kills the group at the deadline, reads both files and then removes them before returning.
CommandResult RunCommand(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                         const EnvChanges& env) {
  if (argv.empty()) throw std::invalid_argument("RunCommand: no command");
  const std::string outPath = TempFile("out"), errPath = TempFile("err");
  CommandResult result;
  const pid_t pid = Spawn(argv, env, true, outPath, errPath);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  bool timedOut = false;
  for (;;) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      timedOut = true;
      kill(-pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  result.Status = FromWaitStatus(status);
  result.Status.TimedOut = timedOut;
  result.Out = ReadFile(outPath);
  result.Err = ReadFile(errPath);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return result;
}

// The condition is checked before the deadline is, so it runs at least once even with a zero
// timeout.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds poll) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(poll);
  }
}

}  // namespace testsupport
