// Run-time facilities the programs call directly: random numbers, the tick
// count, sleeping and rounding. No GUI here.
#pragma once

#include <cstdint>
#include <functional>

// The generator's seed. Assigning it makes the next draw reseed from it.
class TRandSeed {
 public:
  TRandSeed& operator=(std::uint32_t seed);
  operator std::uint32_t() const { return seed_; }

 private:
  std::uint32_t seed_ = 0;
};
extern TRandSeed RandSeed;

// 0 .. n-1, uniformly; 0 for n <= 0.
std::int32_t Random(std::int32_t n);
// Reseeds from the millisecond tick count.
void Randomize();

// Milliseconds since some fixed point, wrapping at 32 bits.
std::uint32_t GetTickCount();
// Suspends the calling thread.
void Sleep(std::uint32_t ms);

// Nearest integer, ties to even.
std::int64_t Round(long double x);

namespace rtl::seams {
// Lets tests fix the tick count and skip real sleeping. Empty restores the system's.
void SetTickCountSource(std::function<std::uint32_t()> source);
void SetSleepHook(std::function<void(std::uint32_t)> hook);
}  // namespace rtl::seams
