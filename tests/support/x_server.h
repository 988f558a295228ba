// An X server of the test's own: Xvfb on a display number it picks itself,
// for tests that stop the server under a running program.
#pragma once

#include <optional>
#include <string>

#include "process.h"

namespace testsupport {

class XServer {
 public:
  // Starts Xvfb with one 24-bit screen of 1280 x 1024 and waits until it
  // takes connections. Throws std::runtime_error when it does not come up.
  XServer();
  // Kills it if still running.
  ~XServer() = default;
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // ":N", for DISPLAY.
  const std::string& Display() const { return display_; }
  // Ends the server the way a session's end does (SIGTERM) and waits for it
  // to be gone; its clients lose their connection.
  void Stop();

 private:
  std::optional<Process> process_;
  std::string display_;
};

}  // namespace testsupport
