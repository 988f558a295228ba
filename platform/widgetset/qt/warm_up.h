// Work that Qt would do on the GUI thread before the first frame, begun as
// soon as the application object exists on threads of its own, so that it
// runs while the GUI thread builds the window:
// - the connection to the session bus, which the accessibility bridge waits
//   for when the first control is made (on a desktop without a bus, the
//   attempt to start one is the slowest step of the start-up);
// - the font database, which the first caption waits for.
// Qt keeps both for the GUI thread; nothing is done twice. Only on the xcb
// platform: the offscreen one has no bridge.
#pragma once

#include <thread>

namespace ws::qt {

class QtWarmUp {
 public:
  QtWarmUp();
  ~QtWarmUp() = default;  // waits for both
  QtWarmUp(const QtWarmUp&) = delete;
  QtWarmUp& operator=(const QtWarmUp&) = delete;

 private:
  std::jthread bus_, fonts_;
};

}  // namespace ws::qt
