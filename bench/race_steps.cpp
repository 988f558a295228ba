// Where a race step's time goes: the drawing, the 20 ms pause and the
// repaint of each step timed apart, medians over many steps.
//   race_steps [steps]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/session.h"
#include "common/stats.h"

namespace {
using Clock = std::chrono::steady_clock;
using bench::Mean;
using bench::Median;
using bench::Ms;
}  // namespace

int main(int argc, char** argv) {
  const int steps = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
  bench::Session session;
  TCartDrawing carts(Form1->Image1);
  std::vector<double> draw, pause, repaint, total;
  TRace race;
  for (int i = 0; i < steps; ++i) {
    const auto t0 = Clock::now();
    DrawRaceFrame(carts, race);
    race.Step();
    if (!race.GoesOn()) race = TRace{};  // races one after another, as many steps as asked
    const auto t1 = Clock::now();
    Sleep(20);
    const auto t2 = Clock::now();
    Form1->Image1->Repaint();
    const auto t3 = Clock::now();
    draw.push_back(Ms(t1 - t0));
    pause.push_back(Ms(t2 - t1) - 20.0);
    repaint.push_back(Ms(t3 - t2));
    total.push_back(Ms(t3 - t0) - 20.0);
  }
  std::printf(
      "race_steps steps=%d medians: drawing_ms=%.3f pause_overshoot_ms=%.3f repaint_ms=%.3f "
      "overhead_ms=%.3f\n",
      steps, Median(draw), Median(pause), Median(repaint), Median(total));
  std::printf(
      "race_steps steps=%d means: drawing_ms=%.3f pause_overshoot_ms=%.3f repaint_ms=%.3f overhead_ms=%.3f\n",
      steps, Mean(draw), Mean(pause), Mean(repaint), Mean(total));
  return 0;
}
