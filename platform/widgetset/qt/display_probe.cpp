#include "display_probe.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace ws::qt {

DisplayProbe CheckDisplay() {
  DisplayProbe probe(nullptr, xcb_disconnect);
  const char* env = std::getenv("QT_QPA_PLATFORM");
  const std::string platforms = env ? env : "";
  const std::string first = platforms.substr(0, platforms.find_first_of(";:"));
  if (!first.empty() && first != "xcb") return probe;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) throw std::runtime_error("cannot open display: DISPLAY is not set");
  probe.reset(xcb_connect(nullptr, nullptr));
  if (const int error = xcb_connection_has_error(probe.get()))
    throw std::runtime_error(std::string("cannot open display \"") + display + "\" (xcb error " +
                             std::to_string(error) + ")");
  return probe;
}

}  // namespace ws::qt
