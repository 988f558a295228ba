// Whole races with the real 20 ms pauses: wall time against steps x 20 ms.
// Each race is seeded with a fixed clock reading, so its step count is known
// in advance; the pauses are the platform's own Sleep.
//   race_wall [races]        prints one line per race and a total
#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "common/session.h"
#include "common/stats.h"

namespace {
// Steps of the race that this clock reading seeds, by the program's own race rules.
int RaceSteps(std::uint32_t tick) {
  RandSeed = tick;
  int steps = 0;
  for (TRace race; race.GoesOn(); race.Step()) ++steps;
  return steps;
}
}  // namespace

int main(int argc, char** argv) {
  const int races = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  bench::Session session;
  bench::RaceTally tally;
  for (int i = 0; i < races; ++i) {
    const std::uint32_t tick = 1000u + 7919u * static_cast<std::uint32_t>(i);
    rtl::seams::SetTickCountSource([tick] { return tick; });
    const int steps = RaceSteps(tick);
    const auto start = std::chrono::steady_clock::now();
    Form1->Button1Click(Form1->Button1);
    Application->ProcessMessages();
    tally.Add(i + 1, steps, bench::Ms(std::chrono::steady_clock::now() - start));
  }
  tally.PrintTotal("race_wall");
  return 0;
}
