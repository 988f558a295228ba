// Checks of what the race window's picture shows, shared by the form tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "controls/graphics.h"

using PixelFn = std::function<TColor(int x, int y)>;

// Counts pixels in [x1, x2) x [y1, y2) that are not colour c.
inline int CountOther(const PixelFn& px, int x1, int y1, int x2, int y2, TColor c) {
  int n = 0;
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x)
      if (px(x, y) != c) ++n;
  return n;
}

// One cart placed at (A, B): red board with a black outline, blue wheels
// with a black outline, nothing of it outside columns A..A+99, rows B-15..B+14.
inline void ExpectCartAt(const PixelFn& px, int A, int B, const std::string& what) {
  SCOPED_TRACE(what + " at " + std::to_string(A) + "," + std::to_string(B));
  // Board columns not under a wheel.
  for (int x : {A + 1, A + 5, A + 9, A + 40, A + 50, A + 59, A + 90, A + 98}) {
    EXPECT_EQ(px(x, B - 10), clBlack) << "board top outline, column " << x;
    EXPECT_EQ(px(x, B - 1), clBlack) << "board bottom outline, column " << x;
    for (int y = B - 9; y <= B - 2; ++y) EXPECT_EQ(px(x, y), clRed) << x << "," << y;
  }
  for (int y = B - 10; y <= B - 1; ++y) EXPECT_EQ(px(A + 99, y), clBlack) << "board front outline, row " << y;
  for (int y = B - 10; y <= B - 1; ++y) EXPECT_EQ(px(A, y), clBlack) << "board rear outline, row " << y;
  // Wheels centred at (A+25, B) and (A+75, B), radius 15.
  for (int cx : {A + 25, A + 75}) {
    SCOPED_TRACE("wheel at " + std::to_string(cx));
    for (int d : {-10, -5, -1, 0, 4, 9}) {
      EXPECT_EQ(px(cx + d, B), clBlue);
      EXPECT_EQ(px(cx, B + d), clBlue);
    }
    EXPECT_EQ(px(cx - 15, B), clBlack) << "left edge of the wheel";
    EXPECT_EQ(px(cx + 14, B), clBlack) << "right edge of the wheel";
    EXPECT_EQ(px(cx, B - 15), clBlack) << "top edge of the wheel";
    EXPECT_EQ(px(cx, B + 14), clBlack) << "bottom edge of the wheel";
    EXPECT_EQ(px(cx, B + 15), clWhite) << "below the wheel";
    EXPECT_EQ(px(cx, B - 16), clWhite) << "above the wheel";
  }
}

// The colours a race picture may hold: no blending anywhere.
inline void ExpectOnlyColours(const PixelFn& px, int w, int h, std::set<TColor> allowed) {
  std::set<TColor> seen;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) seen.insert(px(x, y));
  for (TColor c : seen) EXPECT_TRUE(allowed.count(c)) << std::hex << "unexpected colour 0x" << c;
}

inline void ExpectLines(const PixelFn& px, int h) {
  EXPECT_EQ(CountOther(px, 50, 0, 51, h, clBlack), 0) << "start line";
  EXPECT_EQ(CountOther(px, 400, 0, 401, h, clBlack), 0) << "finish line";
}
