/*
 * One Mersenne Twister serves Random and is reseeded lazily: assigning RandSeed only raises a
 * flag, and the next Random call seeds from it. The tick count and Sleep use the steady clock and
 * the precise sleeper unless a test has set replacements through the seams.
 */
#include "rtl.h"

#include <chrono>
#include <cmath>

#include "precise_sleep.h"

namespace {

// MT19937 with its reference seeding, state update and tempering.
class Mt19937 {
 public:
  void Seed(std::uint32_t s) {
    state_[0] = s;
    for (int i = 1; i < kN; ++i)
      state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    index_ = kN;
  }

  std::uint32_t Next() {
    // Seed sets index_ to kN, so the first Next after seeding twists the whole state.
    if (index_ >= kN) Twist();
    std::uint32_t y = state_[index_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
  }

 private:
  static constexpr int kN = 624, kM = 397;

  void Twist() {
    for (int i = 0; i < kN; ++i) {
      std::uint32_t y = (state_[i] & 0x80000000u) | (state_[(i + 1) % kN] & 0x7FFFFFFFu);
      state_[i] = state_[(i + kM) % kN] ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
    }
    index_ = 0;
  }

  std::uint32_t state_[kN] = {};
  int index_ = kN;
};

Mt19937 generator;
bool seedPending = true;  // the first draw seeds from RandSeed

std::function<std::uint32_t()> tickSource;
std::function<void(std::uint32_t)> sleepHook;

}  // namespace

TRandSeed RandSeed;

TRandSeed& TRandSeed::operator=(std::uint32_t seed) {
  seed_ = seed;
  seedPending = true;
  return *this;
}

std::int32_t Random(std::int32_t n) {
  if (seedPending) {
    generator.Seed(RandSeed);
    seedPending = false;
  }
  // A draw is taken even for n <= 0, so such calls still move the sequence on.
  const std::uint32_t u = generator.Next();
  if (n <= 0) return 0;
  // The high half of n * u scales the draw into 0..n-1: n = 6 and u = 0x80000000 give 3.
  return static_cast<std::int32_t>((static_cast<std::uint64_t>(n) * u) >> 32);
}

void Randomize() { RandSeed = GetTickCount(); }

std::uint32_t GetTickCount() {
  if (tickSource) return tickSource();
  using namespace std::chrono;
  // The millisecond count is cut to 32 bits, so it wraps about every 49.7 days.
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void Sleep(std::uint32_t ms) {
  if (sleepHook) {
    sleepHook(ms);
    return;
  }
  rtl::detail::PreciseSleep(ms);
}

// llrint uses the current rounding mode, which rounds ties to even by default.
std::int64_t Round(long double x) { return std::llrint(x); }

namespace rtl::seams {
void SetTickCountSource(std::function<std::uint32_t()> source) { tickSource = std::move(source); }
void SetSleepHook(std::function<void(std::uint32_t)> hook) { sleepHook = std::move(hook); }
}  // namespace rtl::seams
