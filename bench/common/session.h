// One program's window started in process the way its start-up does it,
// on the build's real back end, for the benchmarks and probes.
#pragma once

#include "../../tests/support/resident_memory.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <thread>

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

// Steps of the race that Randomize seeds with this tick count: the
// generator is MT19937, each step draws one number per cart.
inline int RaceSteps(std::uint32_t tick) {
  std::mt19937 gen(tick);
  int x1 = 50, x2 = 50, steps = 0;
  while (x1 < 302 && x2 < 302) {
    x1 += static_cast<int>(gen() >> 31) + 1;
    x2 += static_cast<int>(gen() >> 31) + 1;
    ++steps;
  }
  return steps;
}

using testsupport::ResidentKiB;

}  // namespace bench
