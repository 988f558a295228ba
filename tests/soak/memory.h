// What a long run may not grow: the live heap and the resident set.
#pragma once

#include <malloc.h>

#include <cstddef>
#include <fstream>
#include <string>

#include "../support/resident_memory.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_UNDER_ASAN 1
#endif
#endif

#ifdef SOAK_UNDER_ASAN
// From the sanitizer runtime (g++ ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace soak {

// Bytes handed out by malloc and not yet freed.
inline std::size_t LiveHeapBytes() {
#ifdef SOAK_UNDER_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

// The resident set in KiB. Under ASan freed memory waits in quarantine and
// the figure says nothing about leaks, so it is not taken there.
inline bool ResidentSetMeaningful() {
#ifdef SOAK_UNDER_ASAN
  return false;
#else
  return true;
#endif
}

using testsupport::ResidentKiB;

struct Sample {
  std::size_t heap;
  long rssKiB;
  static Sample Now() { return {LiveHeapBytes(), ResidentKiB()}; }
};

}  // namespace soak
