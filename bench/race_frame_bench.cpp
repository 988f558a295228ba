// One frame of the race as the click handler makes it: clear, two carts,
// start and finish lines, repaint on the real window. Reported per frame
// (scripts/bench.sh sets it against the 20 ms pause between frames).
#include <benchmark/benchmark.h>

#include <memory>

#include "common/session.h"

namespace {

std::unique_ptr<bench::Session> session;

void Frame(TCartDrawing& carts, int x1, int x2) {
  ZMAZ();
  carts.SP(x1, 50);
  carts.SP(x2, 100);
  TCanvas* canvas = Form1->Image1->Canvas();
  canvas->Line(50, -1, 50, 1000);
  canvas->Line(400, -1, 400, 1000);
  Form1->Image1->Repaint();
}


void BM_RaceFrame(benchmark::State& state) {
  TCartDrawing carts(Form1->Image1);
  int x = 50;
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
    ZMAZ();
    carts.SP(120, 50);
    carts.SP(180, 100);
    Form1->Image1->Canvas()->Line(50, -1, 50, 1000);
    Form1->Image1->Canvas()->Line(400, -1, 400, 1000);
  }
}
BENCHMARK(BM_RaceFrameDrawingOnly)->Repetitions(20)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  session = std::make_unique<bench::Session>();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  session.reset();
  return 0;
}
