// Resident memory of a program's window after start-up and after a long
// run through the tick-count and sleep seams: 1,000 races (Tandrel) or
// 10,000 flower ticks (Omvira). Painting goes to the real window each time.
//   memory_probe_race [races]   memory_probe_garden [ticks]
#include <cstdio>
#include <cstdlib>

#include "common/session.h"

int main(int argc, char** argv) {
#if defined(PROBE_RACE)
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 1000;
  const char* what = "races";
#else
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 10000;
  const char* what = "ticks";
#endif
  bench::Session session;
  const long start = bench::ResidentKiB();
  rtl::seams::SetSleepHook([](std::uint32_t) { Application->ProcessMessages(); });
  std::uint32_t clock = 12345;
  rtl::seams::SetTickCountSource([&clock] { return clock; });
  long warm = 0;
  const int warmUp = rounds / 10;
  for (int i = 0; i < rounds; ++i) {
    if (i == warmUp) warm = bench::ResidentKiB();
#if defined(PROBE_RACE)
    clock += 7919;
    Form1->Button1Click(Form1->Button1);
#else
    clock += 100;
    Form1->Timer1Timer(Form1->Timer1);
#endif
    Application->ProcessMessages();
  }
  const long end = bench::ResidentKiB();
  std::printf("memory_probe %s=%d start_kib=%ld warm_kib=%ld end_kib=%ld growth_after_warmup_kib=%ld\n", what,
              rounds, start, warm, end, end - warm);
  return 0;
}
