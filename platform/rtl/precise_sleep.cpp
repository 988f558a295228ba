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
  LARGE_INTEGER f;
  ::QueryPerformanceFrequency(&f);
  const long long deadline = Now() + static_cast<long long>(ms) * f.QuadPart / 1000;
  ::Sleep(ms);
  // Sleep may come back up to a tick early; the rest in shorter sleeps,
  // the last fraction of a millisecond yielding.
  for (long long now = Now(); now < deadline; now = Now()) {
    const long long left = (deadline - now) * 1000 / f.QuadPart;
    ::Sleep(left >= 2 ? static_cast<DWORD>(left - 1) : 0);
  }
}

#else

void PreciseSleep(std::uint32_t ms) {
  // The kernel may defer a wake-up by the thread's timer slack (50 us by
  // default) to batch it with others; the thread that sleeps to pace frames
  // wants its deadline, so its slack goes to the minimum.
  thread_local const bool slackSet = [] { return ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0; }();
  (void)slackSet;
  // An absolute deadline: a signal that interrupts the sleep does not
  // restart the whole span.
  timespec deadline;
  ::clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += static_cast<time_t>(ms / 1000);
  deadline.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_nsec -= 1000000000L;
    ++deadline.tv_sec;
  }
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

#endif

}  // namespace rtl::detail
