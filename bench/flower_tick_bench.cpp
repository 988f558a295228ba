// One tick of the flower timer with eight discs (seven petals and the
// centre), with and without the paint that follows it through the event
// loop (scripts/bench.sh sets it against the 100 ms period).
#include <benchmark/benchmark.h>

#include <random>

#include "common/session.h"

namespace {

// A clock reading after whose reseed the next flower has seven petals.
// The clock stands still, so every tick after the first draws that flower.
std::uint32_t SevenPetalClock() {
  for (std::uint32_t t = 1;; ++t) {
    std::mt19937 g(t);
    g(), g(), g();  // colour, X, Y
    if (((static_cast<std::uint64_t>(g()) * 4) >> 32) + 4 == 7) return t;
  }
}

// Once a run: each repetition of a benchmark calls it again, and the
// clearing, painted, would make the next paint cover the whole picture.
void StillClock() {
  static const std::uint32_t clock = SevenPetalClock();
  static bool done = false;
  if (done) return;
  done = true;
  rtl::seams::SetTickCountSource([] { return clock; });
  ZMAZ();
  Form1->Timer1Timer(Form1->Timer1);  // reseeds: the next ones have seven petals
  Application->ProcessMessages();
}

void BM_FlowerTick(benchmark::State& state) {
  StillClock();
  for (auto _ : state) Form1->Timer1Timer(Form1->Timer1);
}
BENCHMARK(BM_FlowerTick)->Repetitions(20)->ReportAggregatesOnly(true)->UseRealTime();

// The tick and the paint of the image it marked, as the event loop does both.
void BM_FlowerTickPainted(benchmark::State& state) {
  StillClock();
  for (auto _ : state) {
    Form1->Timer1Timer(Form1->Timer1);
    Application->ProcessMessages();
  }
}
BENCHMARK(BM_FlowerTickPainted)->Iterations(1)->Repetitions(2000)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace
