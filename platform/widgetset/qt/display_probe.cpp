/*
 * CheckDisplay opens a test connection when Qt would use xcb, turning a failure into an exception
 * that names the display and the xcb error. EndIfDisplayGone checks Qt's live X connection and
 * exits the process when it reports an error.
 */
#include "display_probe.h"

#include <qguiapplication_platform.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace ws::qt {

DisplayProbe CheckDisplay() {
  DisplayProbe probe(nullptr, xcb_disconnect);
  const char* env = std::getenv("QT_QPA_PLATFORM");
  const std::string platforms = env ? env : "";
  // Only the first platform listed decides; for example, "xcb;wayland" gives "xcb". An unset or
  // empty variable is probed like xcb.
  const std::string first = platforms.substr(0, platforms.find_first_of(";:"));
  if (!first.empty() && first != "xcb") return probe;
  const char* display = std::getenv("DISPLAY");
  // Checked before connecting, so that the message names the cause.
  if (!display || !*display) throw std::runtime_error("cannot open display: DISPLAY is not set");
  probe.reset(xcb_connect(nullptr, nullptr));
  if (const int error = xcb_connection_has_error(probe.get()))
    throw std::runtime_error(std::string("cannot open display \"") + display + "\" (xcb error " +
                             std::to_string(error) + ")");
  return probe;
}

void EndIfDisplayGone() {
  // Off xcb, or before a QApplication exists, there is nothing to check.
  if (!qApp || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (const int error = c ? xcb_connection_has_error(c) : 0) {
    std::fprintf(stderr, "%s: the X11 connection broke (error %d): the display is gone\n",
                 QCoreApplication::applicationName().toLocal8Bit().constData(), error);
    // Status 1, as Qt uses when it finds the connection broken.
    std::exit(1);
  }
}

}  // namespace ws::qt
