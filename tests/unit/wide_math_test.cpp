// The portable wide product and quotient, which i386 builds draw with,
// against the compiler's own 128-bit arithmetic.
#include "widgetset/pixel_rules/wide_math.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

u64 Native(u64 a, u64 b, u64 c, u64 d) { return static_cast<u64>((static_cast<u128>(a) * b + c) / d); }

struct Case {
  u64 a, b, c, d;
};

constexpr u64 kMax = ~u64{0};
constexpr u64 k32 = 0xFFFFFFFFu;

TEST(WideMath, EdgeCasesMatchTheCompilersArithmetic) {
  const Case cases[] = {
      {0, 0, 0, 1},
      {1, 1, 0, 1},
      {k32, k32, 0, k32},  // the widest ellipse row
      {k32 * k32, k32 * k32 - 1, 0, k32 * k32},
      {kMax, kMax, kMax, kMax},  // carry out of the low half on + c
      {kMax, 1, kMax, 2},
      {kMax, 2, 0, 2},
      {1ull << 63, 2, 0, 4},  // remainder's top bit set during the division
      {kMax, kMax, 0, kMax - 1},
      {0x123456789ABCDEFull, 0xFEDCBA987654321ull, 12345, 0x1000000000000001ull},
      {2 * (1ull << 33), (1ull << 32), (1ull << 33), 2 * (1ull << 33)},  // longest line step
  };
  for (const Case& c : cases) {
    if ((static_cast<u128>(c.a) * c.b + c.c) / c.d > kMax) continue;  // quotient must fit
    EXPECT_EQ(ws::MulAddDivPortable(c.a, c.b, c.c, c.d), Native(c.a, c.b, c.c, c.d))
        << c.a << " * " << c.b << " + " << c.c << " / " << c.d;
  }
}

TEST(WideMath, RandomOperandsMatchTheCompilersArithmetic) {
  std::mt19937_64 gen(14);
  int wrong = 0;
  for (int i = 0; i < 200000; ++i) {
    // Operands of every size, quotients that fit.
    const u64 a = gen() >> (gen() % 64), b = gen() >> (gen() % 64), c = gen() >> (gen() % 64);
    u64 d = gen() >> (gen() % 64);
    if (d == 0) d = 1;
    if ((static_cast<u128>(a) * b + c) / d > kMax) continue;
    if (ws::MulAddDivPortable(a, b, c, d) != Native(a, b, c, d) && wrong++ < 5)
      ADD_FAILURE() << a << " * " << b << " + " << c << " / " << d;
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
