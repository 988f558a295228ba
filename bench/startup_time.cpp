// Start-up to the first complete frame on screen, for a program against a
// reference program, alternating runs on the same X display ($DISPLAY).
// A frame is complete when the client area on screen equals the picture the
// program shows once settled; both programs place their window at the same
// spot. Also reads each one's resident memory once it has settled.
//   startup_time PROGRAM REFERENCE [runs]
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kX = 258, kY = 173, kWidth = 636, kHeight = 361;

class Screen {
 public:
  Screen() : c_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(c_)) {
      std::fprintf(stderr, "startup_time: cannot open the display\n");
      std::exit(2);
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
  }
  ~Screen() { xcb_disconnect(c_); }
  std::vector<std::uint8_t> Grab() {
    xcb_get_image_cookie_t cookie =
        xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, kX, kY, kWidth, kHeight, ~0u);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(c_, cookie, nullptr);
    std::vector<std::uint8_t> pixels;
    if (reply) {
      const std::uint8_t* data = xcb_get_image_data(reply);
      pixels.assign(data, data + xcb_get_image_data_length(reply));
      std::free(reply);
    }
    return pixels;
  }

 private:
  xcb_connection_t* c_;
  xcb_window_t root_;
};

pid_t Start(const std::string& program) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0) env.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string path = program;
  char* argv[] = {path.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
    std::fprintf(stderr, "startup_time: cannot start %s\n", program.c_str());
    std::exit(2);
  }
  return pid;
}

void Stop(pid_t pid) {
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}

long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

struct Program {
  std::string path;
  std::vector<std::uint8_t> settled;
  long rssKiB = 0;
  std::vector<double> ms;
};

// Waits until the screen no longer shows any program's picture.
void WaitGone(Screen& screen, const std::vector<Program*>& all) {
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < deadline) {
    const auto now = screen.Grab();
    if (std::none_of(all.begin(), all.end(), [&](Program* p) { return p->settled == now; })) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void Settle(Screen& screen, Program& p) {
  const pid_t pid = Start(p.path);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  p.settled = screen.Grab();
  p.rssKiB = ResidentKiB(pid);
  Stop(pid);
}

double TimeOne(Screen& screen, Program& p) {
  const auto start = Clock::now();
  const pid_t pid = Start(p.path);
  const auto deadline = start + std::chrono::seconds(20);
  double ms = -1;
  while (Clock::now() < deadline) {
    if (screen.Grab() == p.settled) {
      ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      break;
    }
  }
  Stop(pid);
  return ms;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: startup_time PROGRAM REFERENCE [runs]\n");
    return 2;
  }
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 15;
  Screen screen;
  Program program, reference;
  program.path = argv[1];
  reference.path = argv[2];
  const std::vector<Program*> all{&program, &reference};
  for (Program* p : all) {
    WaitGone(screen, all);
    Settle(screen, *p);
  }
  if (program.settled == reference.settled) {
    std::fprintf(stderr, "startup_time: both programs show the same picture; nothing to tell apart\n");
    return 2;
  }
  for (int i = 0; i < runs; ++i)
    for (Program* p : all) {
      WaitGone(screen, all);
      const double ms = TimeOne(screen, *p);
      if (ms < 0) {
        std::fprintf(stderr, "startup_time: %s never showed its complete frame\n", p->path.c_str());
        return 1;
      }
      p->ms.push_back(ms);
    }
  const double a = Median(program.ms), b = Median(reference.ms);
  std::printf("startup_time runs=%d program_ms=%.1f reference_ms=%.1f ratio=%.3f program_rss_kib=%ld reference_rss_kib=%ld\n",
              runs, a, b, a / b, program.rssKiB, reference.rssKiB);
  return 0;
}
