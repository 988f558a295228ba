#include "widget_set.h"

#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <sched.h>

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <cstdio>
#include <string>
#include <thread>

#include "backend.h"
#include "colors.h"
#include "display_probe.h"
#include "icon.h"

namespace ws {
namespace qt {

namespace {

// Keeps a new thread off the CPU this thread runs on. The kernel starts a
// thread on its creator's CPU, and there the two took turns for the ~10 ms
// of fontconfig's start while the other CPUs stayed idle.
void MoveOffThisCpu(std::thread::native_handle_type thread) {
  const int here = sched_getcpu();
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (here < 0 || pthread_getaffinity_np(thread, sizeof allowed, &allowed) != 0) return;
  CPU_CLR(here, &allowed);
  if (CPU_COUNT(&allowed) > 0) pthread_setaffinity_np(thread, sizeof allowed, &allowed);
}

}  // namespace

void QtWidgetSet::Initialize(const std::string& appTitle) {
  if (app_) return;
  // The first caption Qt measures makes fontconfig read its configuration,
  // dozens of XML files; let it do that while Qt connects to the display.
  std::jthread fonts([] { FcInit(); });
  MoveOffThisCpu(fonts.native_handle());
  const auto probe = CheckDisplay();
  // QApplication keeps argc and argv for its whole life, which outlasts our
  // statics when Qt ends the process from inside its loop.
  static auto* arg0 = new std::string;
  static char* argv[2];
  static int argc = 1;
  *arg0 = appTitle.empty() ? std::string("app") : appTitle;
  argv[0] = arg0->data();
  argv[1] = nullptr;
  app_ = std::make_unique<QApplication>(argc, argv);
  fonts.join();
  QApplication::setApplicationName(ToQString(appTitle));
  // Only Terminate ends the loop.
  QApplication::setQuitOnLastWindowClosed(false);
  timers_ = std::make_unique<TimerHost>();
}

void QtWidgetSet::Finalize() {
  while (!windows_.empty()) DestroyWindow(*windows_.rbegin());
  timers_.reset();
  app_.reset();
}

void QtWidgetSet::SetApplicationIcon(std::string_view icoBytes) {
  if (!app_) return;
  const QIcon icon = IconFromFile(icoBytes);
  if (!icon.isNull()) QApplication::setWindowIcon(icon);
}

void QtWidgetSet::ShowMessageBox(const std::string& title, const std::string& text) {
  if (!app_) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, ToQString(title), ToQString(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

}  // namespace qt

std::unique_ptr<WidgetSet> CreateQtWidgetSet() { return std::make_unique<qt::QtWidgetSet>(); }

std::unique_ptr<WidgetSet> CreateWidgetSet() { return CreateQtWidgetSet(); }

}  // namespace ws
