// Whole races of the plain Qt race, as race_wall runs the program's: wall
// time against steps x 20 ms.
//   peer_race_wall [races]
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "../common/stats.h"
#include "peer_session.h"
#include "race_window.h"

int main(int argc, char** argv) {
  const int races = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  QApplication app(argc, argv);
  peer::RaceWindow window;
  window.show();
  peer::Settle();
  bench::RaceTally tally;
  for (int i = 0; i < races; ++i) {
    window.random.seed(1000u + 7919u * static_cast<unsigned>(i));
    const auto start = std::chrono::steady_clock::now();
    const int steps = window.Race();
    QApplication::processEvents();
    tally.Add(i + 1, steps, bench::Ms(std::chrono::steady_clock::now() - start));
  }
  tally.PrintTotal("peer_race_wall");
  return 0;
}
