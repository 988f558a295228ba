// Products of two 64-bit numbers, for the pixel rules' exact integer tests.
// Native 128-bit arithmetic where the compiler has it (64-bit targets), a
// portable long multiplication and division elsewhere (i386).
#pragma once

#include <cstdint>

namespace ws {

// floor((a * b + c) / d) without native 128-bit numbers, for d > 0 and a
// quotient that fits in 64 bits.
std::uint64_t MulAddDivPortable(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d);

// floor((a * b + c) / d), for d > 0 and a quotient that fits in 64 bits.
inline std::uint64_t MulAddDiv(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) {
#if defined(__SIZEOF_INT128__)
  using u128 = unsigned __int128;
  return static_cast<std::uint64_t>((static_cast<u128>(a) * b + c) / d);
#else
  return MulAddDivPortable(a, b, c, d);
#endif
}

}  // namespace ws
