// Where start-up time goes, phase by phase, for a program against its peer:
// starts the two phase-stamping builds in turn, round after round, on
// $DISPLAY and prints the median of each phase side by side.
//   startup_phases PROGRAM PEER [runs]
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/stats.h"

extern char** environ;

namespace {

// One run: the phases the program printed, in its order.
std::vector<std::pair<std::string, double>> RunOnce(const std::string& path) {
  int out[2];
  // The pipe carries the child's stdout back, since the phases come in its printed line.
  if (pipe(out) != 0) std::exit(2);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // Stamped just before posix_spawn and passed on in BENCH_SPAWN_NS, so the child's first phase,
  // load, covers exec and linking from this moment.
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  std::vector<std::string> env{"BENCH_SPAWN_NS=" +
                               std::to_string(static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec)};
  // An inherited QT_QPA_PLATFORM is not passed on, so the child does not get that setting. An
  // inherited BENCH_SPAWN_NS is also dropped, which leaves the fresh stamp as the only one.
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0 && std::strncmp(*e, "BENCH_SPAWN_NS=", 15) != 0)
      env.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string program = path;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
    std::fprintf(stderr, "startup_phases: cannot start %s\n", path.c_str());
    std::exit(2);
  }
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must be closed, or read below would never see end of file.
  close(out[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  std::vector<std::pair<std::string, double>> phases;
  // The last "phases " in the output counts, after anything else printed. at + 7 skips that word
  // and its space.
  const auto at = text.rfind("phases ");
  if (at == std::string::npos) {
    std::fprintf(stderr, "startup_phases: %s printed no phases\n", path.c_str());
    std::exit(1);
  }
  std::istringstream words(text.substr(at + 7));
  // Words without '=' are skipped, and total= becomes one more phase named total.
  for (std::string word; words >> word;) {
    const auto eq = word.find('=');
    if (eq != std::string::npos) phases.emplace_back(word.substr(0, eq), std::atof(word.c_str() + eq + 1));
  }
  return phases;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: startup_phases PROGRAM PEER [runs]\n");
    return 2;
  }
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 15;
  const std::string paths[2] = {argv[1], argv[2]};
  std::vector<std::string> order;
  // Program and peer take turns every round, so a slow spell of the machine falls on both alike.
  std::map<std::string, std::vector<double>> times[2];
  for (int i = 0; i < runs; ++i)
    for (int k = 0; k < 2; ++k) {
      for (const auto& [name, ms] : RunOnce(paths[k])) {
        // The table follows the program's first run. A phase only the peer prints is left out, and
        // one the peer lacks gets an empty list, whose Median is 0.
        if (k == 0 && i == 0) order.push_back(name);
        times[k][name].push_back(ms);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the window goes
    }
  std::printf("%-16s %10s %10s %10s   (median ms of %d runs each, alternating)\n", "phase", "program", "peer",
              "difference", runs);
  for (const std::string& name : order) {
    const double a = bench::Median(times[0][name]), b = bench::Median(times[1][name]);
    // A positive difference means the program took longer than the peer in that phase.
    std::printf("%-16s %10.2f %10.2f %+10.2f\n", name.c_str(), a, b, a - b);
  }
  return 0;
}
