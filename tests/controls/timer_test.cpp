// TTimer: when it asks the window system for a timer, and what its ticks do.
#include "controls/timer.h"

#include <gtest/gtest.h>

#include "controls_fixture.h"

namespace {

class Timer : public ControlsFixture {
 protected:
  void SetUp() override {
    ControlsFixture::SetUp();
    Initialize();
    // In Manual mode no real timer runs, and ticks come only from TickAll.
    Ws->Timers = RecordingWidgetSet::TimerMode::Manual;
  }
};

TEST_F(Timer, StartsOnlyWithAPeriodAndAHandlerAndStopsWhenFreed) {
  auto* timer = new TTimer(Application);
  EXPECT_TRUE(timer->Enabled()) << "enabled by default";
  EXPECT_EQ(timer->Interval(), 1000u);
  // The timer is enabled with 1000 ms but has no OnTimer, so no system timer is started.
  EXPECT_FALSE(timer->Running()) << "no handler, no system timer";
  timer->SetEnabled(false);
  int ticks = 0;
  timer->OnTimer = [&](TObject* sender) {
    EXPECT_EQ(sender, timer);
    ++ticks;
  };
  // The interval is set to 0 while the timer is disabled, so enabling it still starts nothing.
  timer->SetInterval(0);
  timer->SetEnabled(true);
  EXPECT_FALSE(timer->Running()) << "no period, no system timer";
  // With a handler and the timer enabled, a nonzero interval starts the system timer, and the 250
  // ms is recorded in Intervals.
  timer->SetInterval(250);
  EXPECT_TRUE(timer->Running());
  EXPECT_EQ(Ws->Intervals.back(), 250u);
  Ws->TickAll();
  EXPECT_EQ(ticks, 1);
  const int stops = Ws->TimerStops;
  // Freeing the timer stops its system timer exactly once, which leaves no timer running.
  delete timer;
  EXPECT_EQ(Ws->TimerStops, stops + 1);
  EXPECT_FALSE(Ws->AnyRunning());
}

}  // namespace
