#include "x_server.h"

#include <signal.h>

#include <stdexcept>

namespace testsupport {

using namespace std::chrono_literals;

XServer::XServer() {
  // -displayfd 1: Xvfb takes the first free display number and writes it to
  // its standard output once it is ready for clients. -noreset: a server
  // whose last client leaves would otherwise reset and turn away whoever
  // connects meanwhile.
  process_.emplace(Process::Start(
      XVFB, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"}));
  std::string number;
  const bool ready = WaitUntil(
      [&] {
        const std::string out = process_->Stdout();
        if (out.find('\n') == std::string::npos) return false;
        number = out.substr(0, out.find('\n'));
        return true;
      },
      20s);
  if (!ready || !process_->Running()) throw std::runtime_error("Xvfb did not start: " + process_->Stderr());
  display_ = ":" + number;
}

void XServer::Stop() {
  if (!process_ || !process_->Running()) return;
  kill(process_->Pid(), SIGTERM);
  process_->Wait(10s);
}

}  // namespace testsupport
