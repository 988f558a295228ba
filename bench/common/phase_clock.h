// Time stamps of a program's start-up phases, from the moment startup_phases
// started the process (it passes that moment in BENCH_SPAWN_NS), to the
// first frame on the screen: the first paint of the window, its flush, and
// a round trip to the X server after it, which therefore has drawn it.
#pragma once

#include <qguiapplication_platform.h>
#include <time.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class PhaseClock : public QObject {
 public:
  PhaseClock() {
    const char* spawn = std::getenv("BENCH_SPAWN_NS");
    start_ = spawn ? std::strtoll(spawn, nullptr, 10) : Now();
    Stamp("load");  // exec, the dynamic linker, static initialisers
  }

  // Ends the phase `name` now.
  void Stamp(const char* name) { stamps_.emplace_back(name, Now()); }

  // Watches the application's events: stamps "map" at the first paint,
  // "paint" once that paint's event is done (the window is flushed) and
  // "on_screen" after the round trip, then prints the line and ends the
  // event loop.
  void WatchFirstFrame() { qApp->installEventFilter(this); }

  void Print() const {
    std::printf("phases");
    long long last = start_;
    for (const auto& [name, ns] : stamps_) {
      std::printf(" %s=%.3f", name.c_str(), static_cast<double>(ns - last) / 1e6);
      last = ns;
    }
    std::printf(" total=%.3f\n", static_cast<double>(last - start_) / 1e6);
    std::fflush(stdout);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Paint && !painting_ && qobject_cast<QWidget*>(watched)) {
      painting_ = true;
      Stamp("map");
      // Posted events wait until the event being handled, which paints and
      // flushes the whole window, is done.
      QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    } else if (watched == this && e->type() == QEvent::User) {
      Stamp("paint");
      if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* c = x11->connection();
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
      }
      Stamp("on_screen");
      Print();
      QCoreApplication::exit(0);
      return true;
    }
    return QObject::eventFilter(watched, e);
  }

 private:
  static long long Now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
  }

  long long start_;
  std::vector<std::pair<std::string, long long>> stamps_;
  bool painting_ = false;
};

}  // namespace bench
