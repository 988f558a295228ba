// The plain Qt race's steps timed as race_steps times the program's: the
// drawing, the 20 ms pause and the repaint apart, over many steps.
//   peer_race_steps [steps]
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../common/stats.h"
#include "peer_session.h"
#include "race_window.h"

int main(int argc, char** argv) {
  // Fewer than 10 steps are never run: a smaller count, or an argument atoi reads as 0, gives 10.
  const int steps = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
  QApplication app(argc, argv);
  peer::RaceWindow window;
  window.show();
  peer::Settle();
  using Clock = std::chrono::steady_clock;
  using bench::Ms;
  std::vector<double> draw, pause, repaint, total;
  int x1 = 50, x2 = 50;
  for (int i = 0; i < steps; ++i) {
    const auto t0 = Clock::now();
    window.DrawScene(x1, x2);
    // The offset from the start line grows by 1 or 2, since bounded excludes its upper bound, and
    // wraps at 250. The carts therefore stay between 50 and 299 and keep stepping past a race's
    // end; for example, x1 = 298 plus 2 gives 50 + 250 % 250 = 50.
    x1 = 50 + (x1 - 50 + window.random.bounded(1, 3)) % 250;
    x2 = 50 + (x2 - 50 + window.random.bounded(1, 3)) % 250;
    const auto t1 = Clock::now();
    QThread::msleep(20);
    const auto t2 = Clock::now();
    // repaint paints at once rather than queueing, so t3 - t2 is the paint itself.
    window.Area().repaint();
    const auto t3 = Clock::now();
    draw.push_back(Ms(t1 - t0));
    pause.push_back(Ms(t2 - t1) - 20.0);
    repaint.push_back(Ms(t3 - t2));
    // The step's whole time less the nominal 20 ms pause: drawing, overshoot and repaint together.
    total.push_back(Ms(t3 - t0) - 20.0);
  }
  using bench::Mean;
  using bench::Median;
  std::printf(
      "peer_race_steps steps=%d medians: drawing_ms=%.3f pause_overshoot_ms=%.3f repaint_ms=%.3f "
      "overhead_ms=%.3f\n",
      steps, Median(draw), Median(pause), Median(repaint), Median(total));
  std::printf(
      "peer_race_steps steps=%d means: drawing_ms=%.3f pause_overshoot_ms=%.3f repaint_ms=%.3f "
      "overhead_ms=%.3f\n",
      steps, Mean(draw), Mean(pause), Mean(repaint), Mean(total));
  return 0;
}
