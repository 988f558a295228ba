// The pixels of the ellipse inscribed in a box, row by row, and which of
// them are its outline.
#pragma once

#include <algorithm>
#include <cstdint>

#include "../widgetset.h"

namespace ws {

// A pixel belongs to the ellipse when its centre lies inside or on it, or
// when it is in the middle row(s) or column(s), so the figure touches every
// side of its box however thin. With dx, dy the offsets of the centre from
// the box's middle in half pixels, inside is (dx / w)^2 + (dy / h)^2 <= 1,
// tested exactly in integers as dx^2 h^2 <= w^2 (h^2 - dy^2) for any int32
// box. Each row is one run of pixels, symmetric about the middle.
class EllipseRows {
 public:
  struct Span {
    std::int64_t l = 1, r = 0;  // columns l..r; empty when l > r
    bool Empty() const { return l > r; }
  };

  explicit EllipseRows(const Rect& r)
      : l_(r.Left), t_(r.Top), rt_(r.Right), b_(r.Bottom), w_(rt_ - l_), h_(b_ - t_) {}

  bool Empty() const { return w_ <= 0 || h_ <= 0; }

  Span Row(std::int64_t y) const;

 private:
  std::int64_t l_, t_, rt_, b_, w_, h_;
};

// One row of the figure: all its pixels, and those of them drawn in the
// brush. A pixel is outline when a 4-neighbour is outside the figure: the
// row's two ends, and what lies beyond the rows above and below.
struct EllipseRow {
  std::int64_t y = 0;
  EllipseRows::Span whole, inside;  // inside is empty when the whole row is outline
};

// Calls paint(const EllipseRow&) for each row from y0 to y1 - 1 that holds
// pixels of the ellipse inscribed in r.
template <class Paint>
void ForEachEllipseRow(const Rect& r, std::int64_t y0, std::int64_t y1, Paint&& paint) {
  const EllipseRows e(r);
  if (e.Empty() || y0 >= y1) return;
  // Rows one above and one below come along: they decide the outline.
  EllipseRows::Span above = e.Row(y0 - 1), row = e.Row(y0);
  for (std::int64_t y = y0; y < y1; ++y) {
    const EllipseRows::Span below = e.Row(y + 1);
    if (!row.Empty()) {
      EllipseRow out{y, row, {}};
      out.inside.l = std::max({row.l + 1, above.l, below.l});
      out.inside.r = std::min({row.r - 1, above.r, below.r});
      paint(out);
    }
    above = row;
    row = below;
  }
}

}  // namespace ws
