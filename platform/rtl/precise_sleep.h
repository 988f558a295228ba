// The system side of Sleep, kept apart from rtl.cpp: <windows.h> declares
// its own Sleep and GetTickCount, which would clash with ours there.
#pragma once

#include <cstdint>

namespace rtl::detail {
// Blocks the calling thread for at least ms milliseconds, and not much more.
void PreciseSleep(std::uint32_t ms);
}  // namespace rtl::detail
