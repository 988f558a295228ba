// One program's window started in process the way its start-up does it,
// on the build's real back end, for the benchmarks and probes.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "../../tests/support/resident_memory.h"
#include "controls/application.h"
#include "rtl/rtl.h"
#include "startup.h"
#include "unit1.h"

namespace bench {

class Session {
 public:
  Session() {
    startup::Start(unit1::Initialization);
    Application->CreateForm(Form1);
    Form1->Show();
    Settle();
  }
  ~Session() {
    rtl::seams::SetTickCountSource({});
    rtl::seams::SetSleepHook({});
    startup::Stop();
    Form1 = nullptr;
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Lets the window system map and paint what is queued.
  static void Settle(std::chrono::milliseconds span = std::chrono::milliseconds(300)) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
};

using testsupport::ResidentKiB;

}  // namespace bench
