// The Qt surface's ellipse, which works out one run of pixels per row,
// against the first rasteriser it replaced: every pixel of the box tested on
// its own in long double, outline where a 4-neighbour is outside. Both must
// give the same pixels for every box, whole or clipped.
#include <gtest/gtest.h>

#include <QString>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "backend.h"

namespace {

using ws::Color;
using ws::Rect;
using i64 = std::int64_t;

constexpr Color kBlack = 0x000000, kPen = 0x00FF00, kBrush = 0xFF0000;
constexpr int kSide = 80;

// The former rasteriser, kept as it was, on a plain pixel array.
std::vector<Color> ReferenceEllipse(int width, int height, const Rect& r) {
  std::vector<Color> px(static_cast<size_t>(width) * static_cast<size_t>(height), kBlack);
  const i64 l = r.Left, t = r.Top, rt = r.Right, b = r.Bottom;
  const i64 w = rt - l, h = b - t;
  if (w <= 0 || h <= 0) return px;
  const auto inside = [&](i64 x, i64 y) {
    if (x < l || x >= rt || y < t || y >= b) return false;
    const i64 dx = 2 * x + 1 - (l + rt), dy = 2 * y + 1 - (t + b);
    if (dx >= -1 && dx <= 1) return true;
    if (dy >= -1 && dy <= 1) return true;
    const long double fx = static_cast<long double>(dx) / w, fy = static_cast<long double>(dy) / h;
    return fx * fx + fy * fy <= 1.0L;
  };
  const i64 x0 = std::max<i64>(l, 0), x1 = std::min<i64>(rt, width);
  const i64 y0 = std::max<i64>(t, 0), y1 = std::min<i64>(b, height);
  for (i64 y = y0; y < y1; ++y)
    for (i64 x = x0; x < x1; ++x) {
      if (!inside(x, y)) continue;
      const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      px[static_cast<size_t>(y * width + x)] = edge ? kPen : kBrush;
    }
  return px;
}

std::string Str(const Rect& r) {
  return QString::asprintf("(%d, %d, %d, %d)", r.Left, r.Top, r.Right, r.Bottom).toStdString();
}

// Draws each box on a cleared surface and compares it with the reference;
// names the first few boxes that differ.
void ExpectSameAsReference(const std::vector<Rect>& boxes, int width, int height) {
  auto s = Backend().CreateSurface(width, height);
  int differing = 0;
  for (const Rect& r : boxes) {
    s->FillRect({0, 0, width, height}, kBlack);
    s->Ellipse(r, kPen, kBrush);
    const std::vector<Color> want = ReferenceEllipse(width, height, r);
    int wrong = 0;
    std::string first;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (s->Pixel(x, y) != want[static_cast<size_t>(y * width + x)] && wrong++ == 0)
          first = QString::asprintf("(%d, %d)", x, y).toStdString();
    if (wrong > 0 && differing++ < 5)
      ADD_FAILURE() << "Ellipse" << Str(r) << ": " << wrong << " pixels differ, the first at " << first;
  }
  EXPECT_EQ(differing, 0) << "of " << boxes.size() << " boxes";
}

// Every width and height from 0 to 70, odd and even, in three places: whole
// on the bitmap, cut by its top left corner, cut by its bottom right one.
TEST(QtEllipseRows, MatchTheReferenceForEverySmallBox) {
  std::vector<Rect> boxes;
  for (int w = 0; w <= 70; ++w)
    for (int h = 0; h <= 70; ++h) {
      boxes.push_back({4, 5, 4 + w, 5 + h});
      boxes.push_back({-(w / 3) - 1, -(h / 2), -(w / 3) - 1 + w, -(h / 2) + h});
      boxes.push_back({kSide - w / 2, kSide - 2 * h / 3, kSide - w / 2 + w, kSide - 2 * h / 3 + h});
    }
  ExpectSameAsReference(boxes, kSide, kSide);
}

// Boxes far larger than the bitmap, with the bitmap near their edge or
// their middle, and boxes at the ends of the int32 range.
TEST(QtEllipseRows, MatchTheReferenceForLargeAndExtremeBoxes) {
  const std::vector<Rect> boxes = {
      {-300, -200, 380, 280},
      {-1000, 10, 1000, 70},
      {30, -5000, 50, 5000},
      {-100000, -100000, 100000, 100000},
      {0, 0, 200001, 3001},
      {-199999, -2999, 1, 1},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
      {INT_MIN, 0, INT_MAX, 60},
      {0, INT_MIN, 60, INT_MAX},
      {INT_MIN, INT_MIN, 40, 40},
      {40, 40, INT_MAX, INT_MAX},
      {INT_MAX - 10, 0, INT_MAX, 10},
      {-2, -2, 1, 1},
      {79, 79, 81, 81},
  };
  ExpectSameAsReference(boxes, kSide, kSide);
}

}  // namespace
