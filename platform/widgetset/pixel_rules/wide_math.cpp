#include "wide_math.h"

namespace ws {

std::uint64_t MulAddDivPortable(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) {
  // a * b in halves of 32 bits: hi:lo.
  const std::uint64_t aLo = a & 0xFFFFFFFFu, aHi = a >> 32, bLo = b & 0xFFFFFFFFu, bHi = b >> 32;
  const std::uint64_t ll = aLo * bLo, lh = aLo * bHi, hl = aHi * bLo, hh = aHi * bHi;
  const std::uint64_t mid = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
  std::uint64_t lo = (ll & 0xFFFFFFFFu) | (mid << 32);
  std::uint64_t hi = hh + (lh >> 32) + (hl >> 32) + (mid >> 32);
  // + c
  lo += c;
  if (lo < c) ++hi;
  // Long division, one bit at a time from the top.
  std::uint64_t rem = 0, quotient = 0;
  for (int bit = 127; bit >= 0; --bit) {
    const bool carry = (rem >> 63) != 0;
    const std::uint64_t next = bit >= 64 ? (hi >> (bit - 64)) & 1u : (lo >> bit) & 1u;
    rem = (rem << 1) | next;
    quotient <<= 1;
    if (carry || rem >= d) {
      rem -= d;
      quotient |= 1u;
    }
  }
  return quotient;
}

}  // namespace ws
