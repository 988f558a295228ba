// Whole races with the real 20 ms pauses: wall time against steps x 20 ms.
// Each race is seeded with a fixed clock reading, so its step count is known
// in advance; the pauses are the platform's own Sleep.
//   race_wall [races]        prints one line per race and a total
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/session.h"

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
  double wallTotal = 0, sleepTotal = 0;
  std::vector<double> ratios;
  for (int i = 0; i < races; ++i) {
    const std::uint32_t tick = 1000u + 7919u * static_cast<std::uint32_t>(i);
    rtl::seams::SetTickCountSource([tick] { return tick; });
    const int steps = RaceSteps(tick);
    const auto start = std::chrono::steady_clock::now();
    Form1->Button1Click(Form1->Button1);
    Application->ProcessMessages();
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double sleeping = steps * 20.0;
    wallTotal += wall;
    sleepTotal += sleeping;
    ratios.push_back(wall / sleeping);
    std::printf("race %d: %d steps, %.1f ms for %.0f ms of pauses, ratio %.4f\n", i + 1, steps, wall,
                sleeping, wall / sleeping);
    std::fflush(stdout);
  }
  std::sort(ratios.begin(), ratios.end());
  std::printf("race_wall races=%d wall_ms=%.1f sleep_ms=%.0f ratio=%.4f median_ratio=%.4f\n", races,
              wallTotal, sleepTotal, wallTotal / sleepTotal, ratios[ratios.size() / 2]);
  return 0;
}
