// main of the Google Benchmark programs: the window stands for the whole run.
#include <benchmark/benchmark.h>

#include "session.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::Session session;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
