// The pixels of a 1-pixel line, start point drawn, end point not.
#pragma once

#include <algorithm>
#include <cstdint>

#include "wide_math.h"

namespace ws {

// Calls put(x, y) for each pixel of the line from (x1, y1) to (x2, y2) that
// lies on a width x height bitmap. The line steps along its major axis; the
// minor coordinate is rounded to the nearest, halves away from the start.
template <class Put>
void ForEachLinePixel(int x1, int y1, int x2, int y2, int width, int height, Put&& put) {
  using i64 = std::int64_t;
  const i64 dx = i64{x2} - x1, dy = i64{y2} - y1;
  const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  const i64 majorStart = xMajor ? x1 : y1, minorStart = xMajor ? y1 : x1;
  const i64 dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
  const i64 n = dMajor < 0 ? -dMajor : dMajor;  // points drawn: the end is not
  if (n == 0) return;
  const i64 sMajor = dMajor < 0 ? -1 : 1, sMinor = dMinor < 0 ? -1 : 1;
  const i64 aMinor = dMinor < 0 ? -dMinor : dMinor;
  const i64 majorLimit = xMajor ? width : height, minorLimit = xMajor ? height : width;
  // Only the steps whose major coordinate lies on the bitmap.
  i64 kFrom, kTo;  // inclusive
  if (sMajor > 0) {
    kFrom = -majorStart, kTo = majorLimit - 1 - majorStart;
  } else {
    kFrom = majorStart - (majorLimit - 1), kTo = majorStart;
  }
  kFrom = std::max<i64>(kFrom, 0);
  kTo = std::min<i64>(kTo, n - 1);
  for (i64 k = kFrom; k <= kTo; ++k) {
    const auto offset = MulAddDiv(static_cast<std::uint64_t>(2 * k), static_cast<std::uint64_t>(aMinor),
                                  static_cast<std::uint64_t>(n), static_cast<std::uint64_t>(2 * n));
    const i64 minor = minorStart + sMinor * static_cast<i64>(offset);
    if (minor < 0 || minor >= minorLimit) continue;
    const i64 major = majorStart + sMajor * k;
    put(static_cast<int>(xMajor ? major : minor), static_cast<int>(xMajor ? minor : major));
  }
}

}  // namespace ws
