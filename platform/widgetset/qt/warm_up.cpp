/*
 * Starts the session-bus connection and the font database on two threads, on xcb only.
 */
#include "warm_up.h"

#include <QDBusConnection>
#include <QFontDatabase>
#include <QGuiApplication>

namespace ws::qt {

QtWarmUp::QtWarmUp() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  bus_ = std::jthread([] { QDBusConnection::sessionBus(); });
  fonts_ = std::jthread([] { QFontDatabase::families(); });
}

}  // namespace ws::qt
