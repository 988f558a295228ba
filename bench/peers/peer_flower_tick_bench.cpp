// One tick of the plain Qt flower timer with its paint, as bench_flower_tick
// times the program's: seven petals and the centre, then the event loop
// paints what the tick marked.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "garden_window.h"
#include "peer_session.h"

namespace {

peer::GardenWindow* window = nullptr;

// A seed whose flower has seven petals: the third draw of a tick.
quint32 SevenPetalSeed() {
  for (quint32 s = 1;; ++s) {
    QRandomGenerator g(s);
    g.bounded(50, 557), g.bounded(50, 542);
    if (g.bounded(4, 8) == 7) return s;
  }
}

void BM_PeerFlowerTick(benchmark::State& state) {
  const quint32 seed = SevenPetalSeed();
  for (auto _ : state) {
    window->random.seed(seed);
    window->Tick();
  }
}
BENCHMARK(BM_PeerFlowerTick)->Repetitions(20)->ReportAggregatesOnly(true)->UseRealTime();

void BM_PeerFlowerTickPainted(benchmark::State& state) {
  const quint32 seed = SevenPetalSeed();
  for (auto _ : state) {
    window->random.seed(seed);
    window->Tick();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_PeerFlowerTickPainted)
    ->Iterations(1)
    ->Repetitions(2000)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  QApplication app(argc, argv);
  peer::GardenWindow garden;
  window = &garden;
  garden.show();
  peer::Settle();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
