// Whole races of the plain Qt race, as race_wall runs the program's: wall
// time against steps x 20 ms.
//   peer_race_wall [races]
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../common/stats.h"
#include "peer_session.h"
#include "race_window.h"

int main(int argc, char** argv) {
  const int races = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  QApplication app(argc, argv);
  peer::RaceWindow window;
  window.show();
  peer::Settle();
  double wallTotal = 0, sleepTotal = 0;
  std::vector<double> ratios;
  for (int i = 0; i < races; ++i) {
    window.random.seed(1000u + 7919u * static_cast<unsigned>(i));
    const auto start = std::chrono::steady_clock::now();
    const int steps = window.Race();
    QApplication::processEvents();
    const double wall = bench::Ms(std::chrono::steady_clock::now() - start);
    const double sleeping = steps * 20.0;
    wallTotal += wall;
    sleepTotal += sleeping;
    ratios.push_back(wall / sleeping);
    std::printf("race %d: %d steps, %.1f ms for %.0f ms of pauses, ratio %.4f\n", i + 1, steps, wall,
                sleeping, wall / sleeping);
    std::fflush(stdout);
  }
  std::printf("peer_race_wall races=%d wall_ms=%.1f sleep_ms=%.0f ratio=%.4f median_ratio=%.4f\n", races,
              wallTotal, sleepTotal, wallTotal / sleepTotal, bench::Median(ratios));
  return 0;
}
