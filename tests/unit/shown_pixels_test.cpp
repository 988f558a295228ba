// The box a repaint sends: every changed pixel inside it, nothing more.
#include "widgetset/pixel_rules/shown_pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

namespace ws {
// Equality and PrintTo let EXPECT_EQ compare boxes and print them as {Left,Top,Right,Bottom} when
// a check fails. They are defined in ws so that argument-dependent lookup finds them.
bool operator==(const Rect& a, const Rect& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << "}";
}
}  // namespace ws

namespace {

// A stride of 40 against a width of 37 leaves three padding pixels at the end of every row.
constexpr int kW = 37, kH = 11, kStride = 40;  // odd sizes, rows padded

TEST(ShownPixels, ChangedBoxHoldsExactlyTheChangedPixels) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> changed;
    ws::Rect box;
  };
  const Case cases[] = {
      {"nothing", {}, {}},
      {"top left", {{0, 0}}, {0, 0, 1, 1}},
      {"bottom right", {{kW - 1, kH - 1}}, {kW - 1, kH - 1, kW, kH}},
      {"in the row's padding only", {}, {}},
      {"two far apart", {{3, 9}, {30, 2}}, {3, 2, 31, 10}},
      {"a run across a block edge", {{6, 5}, {7, 5}, {8, 5}, {9, 5}}, {6, 5, 10, 6}},
      {"a whole row",
       [] {
         std::vector<std::pair<int, int>> row;
         for (int x = 0; x < kW; ++x) row.push_back({x, 4});
         return row;
       }(),
       {0, 4, kW, 5}},
  };
  std::vector<std::uint32_t> picture(std::size_t(kStride) * kH, 0xFFFFFFFF);
  ws::ShownPixels shown;
  // The first call has nothing to compare against, so it reports the whole picture.
  ASSERT_EQ(shown.Changed(picture.data(), kW, kH, kStride), (ws::Rect{0, 0, kW, kH})) << "first call";
  // A new colour for each case makes every listed pixel differ from its previous value.
  std::uint32_t colour = 1;
  for (const Case& c : cases) {
    // For cases with no changed pixels, this flips index kW, the first padding pixel of row 0; the
    // box must still come back empty.
    if (c.changed.empty()) picture[kW] ^= 1;  // padding is not picture
    for (const auto& [x, y] : c.changed) picture[std::size_t(y) * kStride + x] = colour;
    EXPECT_EQ(shown.Changed(picture.data(), kW, kH, kStride), c.box) << c.what;
    // Asking again with nothing changed must give an empty box, which shows that each call
    // compares against the picture seen by the previous call.
    EXPECT_EQ(shown.Changed(picture.data(), kW, kH, kStride), ws::Rect{}) << c.what << ", asked again";
    ++colour;
  }
}

TEST(ShownPixels, PaintedAreasAndNewSizes) {
  std::vector<std::uint32_t> picture(std::size_t(kW) * kH, 0);
  ws::ShownPixels shown;
  shown.Painted(picture.data(), kW, kH, kW, {0, 0, kW, kH});  // before any Changed: nothing kept
  EXPECT_EQ(shown.Changed(picture.data(), kW, kH, kW), (ws::Rect{0, 0, kW, kH}));

  picture[2 * kW + 2] = 5;
  picture[8 * kW + 30] = 5;
  shown.Painted(picture.data(), kW, kH, kW, {0, 0, 10, 10});  // the screen got the first, not the second
  // Only the pixel at (30, 8) lies outside the painted box {0, 0, 10, 10}, so the box reported is
  // that single pixel.
  EXPECT_EQ(shown.Changed(picture.data(), kW, kH, kW), (ws::Rect{30, 8, 31, 9}));

  // A new width makes the whole new area count as changed.
  EXPECT_EQ(shown.Changed(picture.data(), kW - 1, kH, kW), (ws::Rect{0, 0, kW - 1, kH})) << "narrower";
  // With zero width and height there is nothing to report.
  EXPECT_EQ(shown.Changed(picture.data(), 0, 0, kW), ws::Rect{}) << "empty";
}

}  // namespace
