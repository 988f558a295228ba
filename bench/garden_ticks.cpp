// The flower timer running for real: how many ticks come in a span of the
// event loop (10 s unless given), started by the "Štart" button.
//   garden_ticks [milliseconds]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "common/session.h"

namespace {
struct Stop : ws::TimerSink {
  void Tick() override { Application->Terminate(); }
};
}  // namespace

int main(int argc, char** argv) {
  const unsigned span = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 10000u;
  bench::Session session;
  int ticks = 0;
  const TNotifyEvent handler = Form1->Timer1->OnTimer;
  Form1->Timer1->OnTimer = [&](TObject* sender) {
    ++ticks;
    handler(sender);
  };
  Stop stop;
  const auto start = std::chrono::steady_clock::now();
  Form1->Button1->Click();
  const ws::TimerId id = Application->WidgetSet().StartTimer(span, &stop);
  if (id == 0) {
    std::fprintf(stderr, "garden_ticks: no timer for the span\n");
    return 1;
  }
  Application->Run();
  Application->WidgetSet().StopTimer(id);
  const double ran =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("garden_ticks span_ms=%u ran_ms=%.1f ticks=%d interval_ms=%u\n", span, ran, ticks,
              static_cast<unsigned>(Form1->Timer1->Interval()));
  return 0;
}
