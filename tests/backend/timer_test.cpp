// System timers: ticks come through the event loop, one period after the
// start, and none once the timer is stopped.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "backend.h"
#include "counting_sinks.h"

namespace {

using namespace std::chrono_literals;

// A 60-second timer must not tick in one pass of the loop; a 1 ms timer must not tick while the
// thread only sleeps, must tick once messages are processed, and must not tick again after
// StopTimer.
TEST(Timers, TickThroughTheEventLoopAndNotAfterStop) {
  ws::WidgetSet& w = Backend();
  CountingTimer slow;
  const ws::TimerId slowId = w.StartTimer(60000, &slow);
  ASSERT_NE(slowId, 0u);
  w.ProcessMessages();
  EXPECT_EQ(slow.ticks, 0) << "ticked before its period";
  w.StopTimer(slowId);

  CountingTimer fast;
  const ws::TimerId fastId = w.StartTimer(1, &fast);
  ASSERT_NE(fastId, 0u);
  // After 20 ms a 1 ms tick is long due, so a count of zero shows ticks come only through the
  // loop.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(fast.ticks, 0) << "ticked outside the event loop";
  // At most 1000 passes with a 1 ms sleep each give the first tick about a second to arrive.
  for (int i = 0; i < 1000 && fast.ticks == 0; ++i) {
    w.ProcessMessages();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_GT(fast.ticks, 0);
  // Due again, but stopped first: dropped.
  std::this_thread::sleep_for(20ms);
  // Taken after another 20 ms sleep, so a tick is due when the timer stops; any later rise would
  // be that dropped tick.
  const int seen = fast.ticks;
  w.StopTimer(fastId);
  for (int i = 0; i < 3; ++i) w.ProcessMessages();
  EXPECT_EQ(fast.ticks, seen);
}

TEST(Timers, TheFirstTickComesThroughRun) {
  ws::WidgetSet& w = Backend();
  CountingTimer t;
  // Ending Run from inside the tick makes it return after that first tick, which the count of 1
  // then checks.
  t.onTick = [&] { w.Terminate(); };
  const ws::TimerId id = w.StartTimer(100, &t);
  ASSERT_NE(id, 0u);
  w.ProcessMessages();
  EXPECT_EQ(t.ticks, 0);
  w.Run();
  EXPECT_EQ(t.ticks, 1);
  w.StopTimer(id);
}

TEST(Timers, AStoppedTimersDueTicksAreDroppedAndOthersGoOn) {
  ws::WidgetSet& w = Backend();
  CountingTimer stopped, other;
  const ws::TimerId a = w.StartTimer(10, &stopped);
  // The 100 ms sleep lets a's 10 ms period pass, so the tick that StopTimer must drop is already
  // due.
  std::this_thread::sleep_for(100ms);  // a's tick is due now
  w.StopTimer(a);
  other.onTick = [&] {
    if (other.ticks == 3) w.Terminate();
  };
  const ws::TimerId b = w.StartTimer(10, &other);
  EXPECT_NE(b, 0u);
  w.Run();
  w.StopTimer(b);
  EXPECT_EQ(stopped.ticks, 0);
  EXPECT_EQ(other.ticks, 3);
}

TEST(Timers, OneStoppedFromItsOwnTickTicksNoMore) {
  ws::WidgetSet& w = Backend();
  CountingTimer self, pacer;
  ws::TimerId selfId = 0;
  // selfId is captured by reference and set before Run, so the tick stops this same timer.
  self.onTick = [&] { w.StopTimer(selfId); };
  pacer.onTick = [&] {
    // The 15 ms pacer keeps Run going for ten of its periods, time enough for self to tick again
    // if its stop were ignored.
    if (pacer.ticks == 10) w.Terminate();
  };
  selfId = w.StartTimer(10, &self);
  const ws::TimerId pacerId = w.StartTimer(15, &pacer);
  w.Run();
  w.StopTimer(pacerId);
  EXPECT_EQ(self.ticks, 1);
}

TEST(Timers, TerminateFromATickEndsRun) {
  ws::WidgetSet& w = Backend();
  CountingTimer t;
  ws::TimerId id = 0;
  t.onTick = [&] {
    // Stopping before Terminate leaves no further tick of this timer to arrive.
    w.StopTimer(id);
    w.Terminate();
  };
  id = w.StartTimer(5, &t);
  ASSERT_NE(id, 0u);
  w.Run();
  EXPECT_EQ(t.ticks, 1);
}

}  // namespace
