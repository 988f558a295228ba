// One frame of the race as the click handler makes it: clear, two carts,
// start and finish lines, repaint on the real window. Reported per frame
// (scripts/bench.sh sets it against the 20 ms pause between frames).
#include <benchmark/benchmark.h>

#include "common/session.h"

namespace {

void Frame(TCartDrawing& carts, std::int32_t x1, std::int32_t x2) {
  DrawRaceFrame(carts, TRace{x1, x2});
  Form1->Image1->Repaint();
}

void BM_RaceFrame(benchmark::State& state) {
  TCartDrawing carts(Form1->Image1);
  std::int32_t x = 50;
  for (auto _ : state) {
    Frame(carts, x, 301 - (x - 50));
    x = x < 300 ? x + 1 : 50;
  }
}
// One frame per repetition: the median is the median frame.
BENCHMARK(BM_RaceFrame)->Iterations(1)->Repetitions(2000)->ReportAggregatesOnly(true)->UseRealTime();

// The same frame without the repaint: what drawing alone costs.
void BM_RaceFrameDrawingOnly(benchmark::State& state) {
  TCartDrawing carts(Form1->Image1);
  for (auto _ : state) {
    DrawRaceFrame(carts, TRace{120, 180});
  }
}
BENCHMARK(BM_RaceFrameDrawingOnly)->Repetitions(20)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace
