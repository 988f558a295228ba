// Start-up to the first complete frame on screen, for a program against its
// yardsticks, started in turn, round after round, on the same X display
// ($DISPLAY). A frame is complete when the window's area on screen equals
// the picture the program shows once settled; all of them place their
// window at the same spot. The screen is looked at only after the X server
// reports that something on it was drawn: grabbing it over and over would
// keep the server busy and hold up every program's requests behind the
// grabs. Also reads each one's resident memory once it has settled.
//   startup_time [--runs N] [--area X,Y,WIDTH,HEIGHT] PROGRAM NAME=YARDSTICK...
// prints program_ms and program_rss_kib, and for each yardstick NAME_ms,
// NAME_rss_kib, NAME_ratio (program's median over the yardstick's) and
// NAME_ratio_range (lowest and highest ratio of the runs of one round).
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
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
// The screen area watched; the race window's unless told.
struct Area {
  int x = 258, y = 173, width = 636, height = 361;
};

class Screen {
 public:
  explicit Screen(Area area) : c_(xcb_connect(nullptr, nullptr)), area_(area) {
    if (xcb_connection_has_error(c_)) {
      std::fprintf(stderr, "startup_time: cannot open the display\n");
      std::exit(2);
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c_, &xcb_damage_id);
    if (!damage || !damage->present) {
      std::fprintf(stderr, "startup_time: the X server has no DAMAGE extension\n");
      std::exit(2);
    }
    damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
    std::free(xcb_damage_query_version_reply(c_, xcb_damage_query_version(c_, 1, 1), nullptr));
    damage_ = xcb_generate_id(c_);
    xcb_damage_create(c_, damage_, root_, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_flush(c_);
  }
  ~Screen() { xcb_disconnect(c_); }

  // Forgets what was drawn so far.
  void ForgetDrawing() {
    xcb_damage_subtract(c_, damage_, XCB_NONE, XCB_NONE);
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) std::free(e);
  }

  // Waits until something is drawn on the screen, then forgets it, so that
  // a grab from now on sees at least that drawing and the next drawing
  // reports again. False at the deadline.
  bool WaitForDrawing(Clock::time_point deadline) {
    for (;;) {
      bool drawn = false;
      while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
        drawn = drawn || (e->response_type & 0x7F) == damageEvent_;
        std::free(e);
      }
      if (drawn) {
        xcb_damage_subtract(c_, damage_, XCB_NONE, XCB_NONE);
        return true;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0 || xcb_connection_has_error(c_)) return false;
      pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(std::min<long long>(left, 100)));
    }
  }
  std::vector<std::uint8_t> Grab() {
    xcb_get_image_cookie_t cookie =
        xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<std::int16_t>(area_.x),
                      static_cast<std::int16_t>(area_.y), static_cast<std::uint16_t>(area_.width),
                      static_cast<std::uint16_t>(area_.height), ~0u);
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
  Area area_;
  xcb_window_t root_;
  xcb_damage_damage_t damage_;
  std::uint8_t damageEvent_;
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
  std::string name, path;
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

// Starts the program and takes its picture once the area watched has shown
// something other than `empty` and stayed the same for a while.
void Settle(Screen& screen, Program& p, const std::vector<std::uint8_t>& empty) {
  const pid_t pid = Start(p.path);
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  auto stableSince = Clock::now();
  std::vector<std::uint8_t> last;
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::vector<std::uint8_t> now = screen.Grab();
    if (now != last || now == empty) {
      last = std::move(now);
      stableSince = Clock::now();
    } else if (Clock::now() - stableSince >= std::chrono::milliseconds(1000)) {
      break;
    }
  }
  p.settled = last;
  p.rssKiB = ResidentKiB(pid);
  Stop(pid);
}

double TimeOne(Screen& screen, Program& p) {
  screen.ForgetDrawing();
  const auto start = Clock::now();
  const pid_t pid = Start(p.path);
  const auto deadline = start + std::chrono::seconds(20);
  double ms = -1;
  while (screen.WaitForDrawing(deadline)) {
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

int Usage() {
  std::fprintf(stderr,
               "usage: startup_time [--runs N] [--area X,Y,WIDTH,HEIGHT] PROGRAM NAME=YARDSTICK...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 15;
  Area area;
  std::vector<Program> programs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--area" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%d,%d,%d,%d", &area.x, &area.y, &area.width, &area.height) != 4)
        return Usage();
    } else if (programs.empty()) {
      programs.emplace_back().path = arg;
      programs.back().name = "program";
    } else {
      const auto eq = arg.find('=');
      if (eq == std::string::npos || eq == 0) return Usage();
      programs.emplace_back().name = arg.substr(0, eq);
      programs.back().path = arg.substr(eq + 1);
    }
  }
  if (programs.size() < 2) return Usage();
  Screen screen(area);
  std::vector<Program*> all;
  for (Program& p : programs) all.push_back(&p);
  const std::vector<std::uint8_t> empty = screen.Grab();
  for (Program* p : all) {
    WaitGone(screen, all);
    Settle(screen, *p, empty);
  }
  for (Program* p : all)
    if (p->settled == empty) {
      std::fprintf(stderr, "startup_time: %s shows nothing in the area watched\n", p->path.c_str());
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
  const Program& program = programs.front();
  const double a = Median(program.ms);
  std::printf("startup_time runs=%d program_ms=%.1f program_rss_kib=%ld", runs, a, program.rssKiB);
  for (std::size_t k = 1; k < programs.size(); ++k) {
    const Program& y = programs[k];
    double lo = 1e9, hi = 0;
    for (int i = 0; i < runs; ++i) {
      const double r = program.ms[static_cast<std::size_t>(i)] / y.ms[static_cast<std::size_t>(i)];
      lo = std::min(lo, r), hi = std::max(hi, r);
    }
    const char* n = y.name.c_str();
    std::printf(" %s_ms=%.1f %s_rss_kib=%ld %s_ratio=%.3f %s_ratio_range=%.2f-%.2f", n, Median(y.ms), n,
                y.rssKiB, n, a / Median(y.ms), n, lo, hi);
  }
  std::printf("\n");
  return 0;
}
