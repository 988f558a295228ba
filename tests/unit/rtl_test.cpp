/*
 * Tests the runtime helpers. Random is checked against std::mt19937 with the same seed, scaled
 * into [0, n) by taking the high 32 bits of n times the draw. Randomize and Sleep are driven
 * through the test seams for tick count and sleeping, the real Sleep is checked for its minimum
 * duration, and Round for ties to even. The fixture resets both seams after each test, so a hook
 * set in one test cannot leak into the next.
 */
#include "rtl/rtl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <vector>

namespace {

class RtlTest : public ::testing::Test {
 protected:
  void TearDown() override {
    rtl::seams::SetTickCountSource({});
    rtl::seams::SetSleepHook({});
  }
};

TEST_F(RtlTest, FirstDrawsFromSeedZero) {
  RandSeed = 0;
  // Fixed expected draws for seed 0, so any change to the generator or to the scaling shows up
  // here directly.
  EXPECT_EQ(Random(507), 278);
  EXPECT_EQ(Random(492), 291);
  EXPECT_EQ(Random(4), 2);
}

// The standard library's mt19937 is the reference generator with the reference seeding.
TEST_F(RtlTest, RandomIsScaledReferenceMersenneTwister) {
  const std::vector<std::int32_t> ranges = {1, 2, 3, 4, 492, 507, 16581375, 0x7FFFFFFF};
  for (const std::uint32_t seed : {0u, 1u, 5489u, 123456789u, 0xFFFFFFFFu}) {
    RandSeed = seed;
    std::mt19937 reference(seed);
    for (int i = 0; i < 2000; ++i) {  // crosses several state updates
      const std::int32_t n = ranges[static_cast<size_t>(i) % ranges.size()];
      const std::uint32_t u = reference();
      // The scaling keeps the top 32 bits of the 64-bit product: for n = 4 and u = 0x80000000 the
      // product is 2^33, giving 2.
      ASSERT_EQ(Random(n), static_cast<std::int32_t>((static_cast<std::uint64_t>(n) * u) >> 32))
          << "seed " << seed << " draw " << i;
    }
  }
}

TEST_F(RtlTest, SettingTheSeedRestartsTheSequence) {
  RandSeed = 42;
  const std::int32_t a = Random(1000000), b = Random(1000000);
  RandSeed = 42;
  EXPECT_EQ(Random(1000000), a);
  EXPECT_EQ(Random(1000000), b);
}

TEST_F(RtlTest, RandomizeSeedsFromTheTickCount) {
  // Fixing the tick count makes Randomize deterministic: RandSeed becomes 777, and the next draw
  // matches mt19937 seeded with 777.
  rtl::seams::SetTickCountSource([] { return 777u; });
  Randomize();
  EXPECT_EQ(static_cast<std::uint32_t>(RandSeed), 777u);
  std::mt19937 reference(777);
  EXPECT_EQ(Random(16581375), static_cast<std::int32_t>((16581375ull * reference()) >> 32));
}

TEST_F(RtlTest, SleepGoesThroughTheHook) {
  std::vector<std::uint32_t> slept;
  rtl::seams::SetSleepHook([&](std::uint32_t ms) { slept.push_back(ms); });
  Sleep(20);
  Sleep(0);
  EXPECT_EQ(slept, (std::vector<std::uint32_t>{20, 0}));
}

TEST_F(RtlTest, SleepNeverReturnsEarly) {
  // Whole seconds and the rest are added apart; the end is waited out awake.
  for (const std::uint32_t ms : {0u, 1u, 20u, 1003u}) {
    // steady_clock cannot go backwards, so the measured interval is a sound lower bound.
    const auto start = std::chrono::steady_clock::now();
    Sleep(ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(ms)) << ms << " ms";
  }
}

TEST_F(RtlTest, RoundGoesToNearestWithTiesToEven) {
  const struct {
    long double x;
    std::int64_t expected;
  } cases[] = {{0.5L, 0},   {1.5L, 2},     {2.5L, 2},     {-0.5L, 0},      {-1.5L, -2},
               {-2.5L, -2}, {0.49L, 0},    {34.641L, 35}, {-34.641L, -35}, {12.36L, 12},
               {40.0L, 40}, {2.4e-15L, 0}, {-38.04L, -38}};
  for (const auto& c : cases) EXPECT_EQ(Round(c.x), c.expected) << static_cast<double>(c.x);
}

}  // namespace
