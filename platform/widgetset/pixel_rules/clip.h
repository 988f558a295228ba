// Boxes of pixels cut to a bitmap.
#pragma once

#include <algorithm>
#include <cstdint>

namespace ws {

// Columns l..r-1 and rows t..b-1; empty when l >= r or t >= b.
struct PixelBox {
  std::int64_t l = 0, t = 0, r = 0, b = 0;
  bool Empty() const { return l >= r || t >= b; }
};

// What of the box lies on a width x height bitmap.
inline PixelBox ClipToBitmap(PixelBox box, int width, int height) {
  box.l = std::max<std::int64_t>(box.l, 0), box.t = std::max<std::int64_t>(box.t, 0);
  box.r = std::min<std::int64_t>(box.r, width), box.b = std::min<std::int64_t>(box.b, height);
  return box;
}

}  // namespace ws
