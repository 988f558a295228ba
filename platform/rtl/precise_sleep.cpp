#include "precise_sleep.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/prctl.h>
#include <time.h>

#include <cerrno>
#endif

namespace rtl::detail {

#ifdef _WIN32

namespace {

// The system timer ticks every 15.6 ms by default, so Sleep(20) would take
// two ticks (31 ms) and a 100 ms timer 109 ms. 1 ms for the process's life,
// from start-up to exit. winmm is loaded by name: the executables import
// nothing beyond the core system DLLs.
class TimerResolution {
 public:
  TimerResolution() {
    HMODULE winmm = ::LoadLibraryW(L"winmm.dll");
    if (!winmm) return;
    const auto begin =
        reinterpret_cast<Period>(reinterpret_cast<void*>(::GetProcAddress(winmm, "timeBeginPeriod")));
    end_ = reinterpret_cast<Period>(reinterpret_cast<void*>(::GetProcAddress(winmm, "timeEndPeriod")));
    raised_ = begin && end_ && begin(1) == 0;  // TIMERR_NOERROR
  }
  ~TimerResolution() {
    if (raised_) end_(1);
  }
  TimerResolution(const TimerResolution&) = delete;
  TimerResolution& operator=(const TimerResolution&) = delete;

 private:
  using Period = UINT(WINAPI*)(UINT);
  Period end_ = nullptr;
  bool raised_ = false;
};

TimerResolution timerResolution;

long long Now() {
  LARGE_INTEGER t;
  ::QueryPerformanceCounter(&t);
  return t.QuadPart;
}

}  // namespace

void PreciseSleep(std::uint32_t ms) {
  if (ms == 0) {
    ::Sleep(0);  // gives up the rest of the time slice
    return;
  }
  LARGE_INTEGER f;
  ::QueryPerformanceFrequency(&f);
  const long long deadline = Now() + static_cast<long long>(ms) * f.QuadPart / 1000;
  // Sleep comes back late by a fraction of a tick, so it covers all but the
  // last millisecond, which is waited out awake: a race step takes its 20 ms
  // and not 20.2. Sleep may also come back early: the rest in shorter sleeps.
  if (ms >= 2) ::Sleep(ms - 1);
  for (long long now = Now(); now < deadline; now = Now()) {
    const long long left = (deadline - now) * 1000 / f.QuadPart;
    if (left >= 2)
      ::Sleep(static_cast<DWORD>(left - 1));
    else
      YieldProcessor();
  }
}

#else

namespace {

constexpr long kNanos = 1000000000L;

timespec Plus(timespec t, long nanos) {
  t.tv_nsec += nanos;
  while (t.tv_nsec >= kNanos) t.tv_nsec -= kNanos, ++t.tv_sec;
  while (t.tv_nsec < 0) t.tv_nsec += kNanos, --t.tv_sec;
  return t;
}

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Waking a sleeping thread takes the kernel 0.1-0.2 ms on a virtual machine;
// the last stretch of a pause is waited out awake instead, so a race step
// takes its 20 ms and not 20.2.
constexpr long kAwakeNanos = 200000L;

}  // namespace

void PreciseSleep(std::uint32_t ms) {
  // The kernel may defer a wake-up by the thread's timer slack (50 us by
  // default) to batch it with others; the thread that sleeps to pace frames
  // wants its deadline, so its slack goes to the minimum.
  thread_local const bool slackSet = [] { return ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0; }();
  (void)slackSet;
  // Absolute deadlines: a signal that interrupts the sleep does not restart
  // the whole span.
  timespec start;
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  timespec end = Plus(start, static_cast<long>(ms % 1000) * 1000000L);
  end.tv_sec += static_cast<time_t>(ms / 1000);
  const timespec wake = Plus(end, -kAwakeNanos);
  if (Before(start, wake))
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
    }
  for (timespec now = start; Before(now, end);) ::clock_gettime(CLOCK_MONOTONIC, &now);
}

#endif

}  // namespace rtl::detail
