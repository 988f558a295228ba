#include "ellipse_rows.h"

#include <cmath>

#include "wide_math.h"

namespace ws {
namespace {

using i64 = std::int64_t;
using u64 = std::uint64_t;

i64 FloorHalf(i64 v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }
i64 CeilHalf(i64 v) { return -FloorHalf(-v); }

// floor(sqrt(v)); at most 2^32 - 1 for any 64-bit v.
i64 ISqrt(u64 v) {
  u64 m = static_cast<u64>(std::sqrt(static_cast<long double>(v)));
  if (m > 0xFFFFFFFFu) m = 0xFFFFFFFFu;
  while (m > 0 && m * m > v) --m;
  while (m < 0xFFFFFFFFu && (m + 1) * (m + 1) <= v) ++m;
  return static_cast<i64>(m);
}

}  // namespace

EllipseRows::Span EllipseRows::Row(i64 y) const {
  if (Empty() || y < t_ || y >= b_) return {};
  const i64 dy = 2 * y + 1 - (t_ + b_);
  if (dy >= -1 && dy <= 1) return {l_, rt_ - 1};
  const i64 ady = dy < 0 ? -dy : dy;  // < h
  const u64 w = static_cast<u64>(w_), h = static_cast<u64>(h_), a = static_cast<u64>(ady);
  // Largest m with m^2 h^2 <= w^2 (h^2 - dy^2), that is m^2 <= floor(that / h^2).
  // Each factor is below 2^64: w and h are below 2^32.
  const u64 limit = MulAddDiv(w * w, (h - a) * (h + a), 0, h * h);
  const i64 m = std::max<i64>(ISqrt(limit), 1);  // the middle column(s) always
  // Columns x with |2x + 1 - (l + r)| <= m.
  const i64 s = l_ + rt_ - 1;
  Span span{CeilHalf(s - m), FloorHalf(s + m)};
  span.l = std::max(span.l, l_);
  span.r = std::min(span.r, rt_ - 1);
  return span;
}

}  // namespace ws
