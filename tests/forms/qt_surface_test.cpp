// The pixel rules of the Qt back end's drawing surface, read back pixel by pixel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>

#include "qt_backend.h"

namespace ws {
// Lives in namespace ws so that gtest finds it through argument-dependent lookup and prints a Rect
// parameter as (Left, Top, Right, Bottom) in failure messages instead of as raw bytes.
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}
}  // namespace ws

namespace {

using ws::Color;
using ws::Rect;

// Colours pack red in the low byte, green in the next and blue in the third, as the bgr lambda
// below builds them. So kPen is pure green and kBrush is pure blue, and black, pen and brush are
// three values that tell each pixel's source apart.
constexpr Color kBlack = 0x000000, kPen = 0x00FF00, kBrush = 0xFF0000;
// Default surface size, also the bounds that the line test uses to decide which ideal points lie
// on the bitmap.
constexpr int kW = 40, kH = 30;

// Each call makes a fresh surface from the process-wide back end, so no test sees another test's
// drawing.
std::unique_ptr<ws::DrawingSurface> Surface(int w = kW, int h = kH) {
  return QtBackend().CreateSurface(w, h);
}

// Same format as PrintTo, but returned as a string for the label passed to ExpectPixels.
std::string Str(const Rect& r) {
  return "(" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ", " + std::to_string(r.Right) + ", " +
         std::to_string(r.Bottom) + ")";
}

// Counts and names the first pixel that differs from the model.
template <class Model>
void ExpectPixels(const ws::DrawingSurface& s, Model model, const std::string& what) {
  // The scan is row by row, and wrong++ == 0 is true only for the first mismatch, so first keeps
  // the top-most, left-most wrong pixel while every pixel is still counted.
  int wrong = 0;
  std::string first;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      if (s.Pixel(x, y) != model(x, y) && wrong++ == 0)
        first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
  EXPECT_EQ(wrong, 0) << what << ": first wrong pixel at " << first;
}

// Reads outside the bitmap must give 0xFFFFFFFF, which no packed 24-bit colour can equal, so
// callers can tell off-bitmap from any real colour.
TEST(QtSurface, StartsAllBlackAndReadsOutsideAsAllOnes) {
  auto s = Surface();
  EXPECT_EQ(s->Width(), kW);
  EXPECT_EQ(s->Height(), kH);
  ExpectPixels(
      *s, [](int, int) { return kBlack; }, "new surface");
  // One point just past each of the four edges, plus both int extremes, so the bounds check must
  // hold without overflow.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {kW, 0}, {0, kH}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}})
    EXPECT_EQ(s->Pixel(x, y), 0xFFFFFFFFu) << x << ", " << y;
}

TEST(QtSurface, KeepsEachColourChannelInItsByte) {
  auto s = Surface();
  // The box {1, 1, 2, 2} covers only pixel (1, 1) under the half-open rule. 0x123456 has three
  // different bytes, so swapped channels would show.
  for (Color c : {Color{0x0000FF}, Color{0x00FF00}, Color{0xFF0000}, Color{0x123456}, Color{0xFFFFFF}}) {
    s->FillRect({1, 1, 2, 2}, c);
    EXPECT_EQ(s->Pixel(1, 1), c);
  }
}

TEST(QtSurface, ResolvesSystemColoursFromThePalette) {
  auto s = Surface();
  // Packs a QColor the same way the surface packs colours, so palette colours and read pixels can
  // be compared directly.
  const auto bgr = [](const QColor& q) {
    return Color(q.red()) | Color(q.green()) << 8 | Color(q.blue()) << 16;
  };
  // The named constants kButtonFaceColor and kWindowTextColor are checked first, then every
  // SystemColor through ToColor in the table below.
  s->FillRect({0, 0, 1, 1}, ws::kButtonFaceColor);
  EXPECT_EQ(s->Pixel(0, 0), bgr(QApplication::palette().color(QPalette::Button)));
  s->FillRect({0, 0, 1, 1}, ws::kWindowTextColor);
  EXPECT_EQ(s->Pixel(0, 0), bgr(QApplication::palette().color(QPalette::WindowText)));
  const struct {
    ws::SystemColor colour;
    QPalette::ColorRole role;
  } roles[] = {
      {ws::SystemColor::ButtonFace, QPalette::Button},
      {ws::SystemColor::ButtonText, QPalette::ButtonText},
      {ws::SystemColor::ButtonShadow, QPalette::Dark},
      {ws::SystemColor::ButtonHighlight, QPalette::Light},
      {ws::SystemColor::Window, QPalette::Base},
      {ws::SystemColor::WindowText, QPalette::WindowText},
      {ws::SystemColor::Highlight, QPalette::Highlight},
      {ws::SystemColor::HighlightText, QPalette::HighlightedText},
  };
  // Each drawn over a colour no role has, so a colour left undrawn shows.
  for (const auto& r : roles) {
    // 0x123456 is written first so that a FillRect which draws nothing leaves a colour that
    // matches no palette role.
    s->FillRect({0, 0, 1, 1}, 0x123456);
    s->FillRect({0, 0, 1, 1}, ws::ToColor(r.colour));
    EXPECT_EQ(s->Pixel(0, 0), bgr(QApplication::palette().color(r.role))) << static_cast<int>(r.colour);
  }
  // A number no system colour has: the button face.
  s->FillRect({0, 0, 1, 1}, ws::kSystemColorFlag | 200);
  EXPECT_EQ(s->Pixel(0, 0), bgr(QApplication::palette().color(QPalette::Button)));
}

// Boxes cover columns Left..Right-1 and rows Top..Bottom-1, clipped, for any int32.
const Rect kBoxes[] = {
    {2, 3, 10, 8},
    {0, 0, kW, kH},
    {-1, -1, 1000, 1000},
    {5, 5, 6, 12},
    {5, 5, 7, 7},
    {5, 5, 5, 12},
    {30, 20, 60, 50},
    {-10, -10, 0, 0},
    {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    {INT_MIN, 4, 6, INT_MAX},
    {INT_MAX - 1, 0, INT_MAX, kH},
    {3, INT_MIN, 4, INT_MIN + 1},
};

// Parameterised over kBoxes. Both tests below run once for each box.
class QtSurfaceBox : public ::testing::TestWithParam<Rect> {};

TEST_P(QtSurfaceBox, FillRectPaintsTheBoxInTheBrushOnly) {
  const Rect r = GetParam();
  auto s = Surface();
  s->FillRect(r, kBrush);
  ExpectPixels(
      *s,
      [&](int x, int y) {
        // Half-open model. For {2, 3, 10, 8} that is x 2..9 and y 3..7, 40 pixels. A zero-width
        // box such as {5, 5, 5, 12} matches no pixel and leaves the surface black.
        return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom ? kBrush : kBlack;
      },
      "FillRect" + Str(r));
}

TEST_P(QtSurfaceBox, RectangleHasThePenOnItsOutermostRing) {
  const Rect r = GetParam();
  auto s = Surface();
  s->Rectangle(r, kPen, kBrush);
  ExpectPixels(
      *s,
      [&](int x, int y) {
        // Widened to 64 bits so that R - 1 and B - 1 cannot overflow for any int32 edge in kBoxes.
        const std::int64_t L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
        if (x < L || x >= R || y < T || y >= B) return kBlack;
        // The ring is the box's outermost column and row on each side, clipped like the fill. For
        // {-1, -1, 1000, 1000} the ring is off the bitmap and every pixel is brush. For {5, 5, 7,
        // 7} every pixel is on the ring, so all four are pen.
        return x == L || x == R - 1 || y == T || y == B - 1 ? kPen : kBrush;
      },
      "Rectangle" + Str(r));
}

INSTANTIATE_TEST_SUITE_P(Boxes, QtSurfaceBox, ::testing::ValuesIn(kBoxes));

// The box reaches one pixel past every edge of the 624 by 266 bitmap, so the black pen ring is
// clipped away entirely and only the white brush remains.
TEST(QtSurface, ClearingRectangleOfTheRaceCoversTheWholeBitmapInTheBrush) {
  auto s = Surface(624, 266);
  s->Rectangle({-1, -1, 1000, 1000}, kBlack, 0xFFFFFF);
  ExpectPixels(
      *s, [](int, int) { return Color{0xFFFFFF}; }, "Rectangle(-1, -1, 1000, 1000)");
}

// Ellipses: inscribed in the box, touching its four sides, symmetric, a
// 1-pixel outline around the brush, nothing smoothed.
const Rect kEllipseBoxes[] = {
    {60, 35, 90, 65},  // a wheel of the race: centre (75, 50), radius 15
    {2, 2, 3, 3},     {2, 2, 4, 4},     {4, 1, 5, 40},      {4, 1, 6, 40},
    {3, 5, 60, 12},   {10, 10, 21, 30}, {-20, -20, 20, 20},
};

class QtSurfaceEllipse : public ::testing::TestWithParam<Rect> {};

// Checks properties rather than exact pixels: confinement to the box, no blended colours, a closed
// outline, mirror symmetry, one run per row, and contact with each side.
TEST_P(QtSurfaceEllipse, IsInscribedWithAOnePixelOutline) {
  const Rect r = GetParam();
  // 100 by 80 holds most boxes whole, while {-20, -20, 20, 20} is left partly off the top-left
  // corner.
  auto s = Surface(100, 80);
  s->Ellipse(r, kPen, kBrush);
  const auto at = [&](int x, int y) { return s->Pixel(x, y); };
  // at() returns 0xFFFFFFFF off the bitmap, so figure is false there. Likewise background is false
  // there.
  const auto figure = [&](int x, int y) {
    const Color c = at(x, y);
    return c == kPen || c == kBrush;
  };
  // Background only where the bitmap is: beyond its edge nothing is known.
  const auto background = [&](int x, int y) { return at(x, y) == kBlack; };
  // The box clipped to the bitmap, still half-open. A figure pixel outside it counts as outside.
  const int x0 = std::max(r.Left, 0), x1 = std::min(r.Right, s->Width());
  const int y0 = std::max(r.Top, 0), y1 = std::min(r.Bottom, s->Height());
  // Every counter must end at zero. Each one is checked below with its own message.
  int outside = 0, smoothed = 0, openOutline = 0, innerPen = 0, asymmetric = 0, gaps = 0;
  for (int y = 0; y < s->Height(); ++y) {
    // Counts the starts of figure runs in this row. A start is a figure pixel whose left neighbour
    // is not figure, including x == 0, whose left neighbour is off the bitmap.
    int runs = 0;
    for (int x = 0; x < s->Width(); ++x) {
      const Color c = at(x, y);
      // Anti-aliasing would leave blends of pen, brush and black, and every blend lands here.
      if (c != kBlack && c != kPen && c != kBrush) ++smoothed;
      if (!figure(x, y)) continue;
      if (x < x0 || x >= x1 || y < y0 || y >= y1) ++outside;
      if (!figure(x - 1, y)) ++runs;
      // Only a neighbour on the bitmap can be background, so a pixel on a clipped side is not a
      // border by that side alone.
      const bool border =
          background(x - 1, y) || background(x + 1, y) || background(x, y - 1) || background(x, y + 1);
      // Brush never meets the background; pen only where it does (or where the bitmap ends).
      if (c == kBrush && border) ++openOutline;
      // A pen pixel on the bitmap's edge may have its outside neighbour clipped away, so it is
      // exempt from the inner-pen count.
      const bool clippedEdge = x == 0 || y == 0 || x == s->Width() - 1 || y == s->Height() - 1;
      if (c == kPen && !border && !clippedEdge) ++innerPen;
      // Mirror images about the box's centre lines, where they are on the bitmap.
      const int mx = r.Left + r.Right - 1 - x, my = r.Top + r.Bottom - 1 - y;
      // Mirrors map x to Left + Right - 1 - x. For the wheel box {60, 35, 90, 65}, x = 60 maps to
      // 89. A mirror is compared only when it lies on the bitmap.
      if (mx >= 0 && mx < s->Width() && at(mx, y) != c) ++asymmetric;
      if (my >= 0 && my < s->Height() && at(x, my) != c) ++asymmetric;
    }
    // A filled ellipse row is one contiguous span, so two runs in a row mean a gap.
    if (runs > 1) ++gaps;
  }
  EXPECT_EQ(outside, 0) << "pixels outside the box " << Str(r);
  EXPECT_EQ(smoothed, 0) << "colours other than pen, brush and background";
  EXPECT_EQ(openOutline, 0) << "brush next to the background";
  EXPECT_EQ(innerPen, 0) << "pen inside the figure";
  EXPECT_EQ(asymmetric, 0) << "not symmetric";
  EXPECT_EQ(gaps, 0) << "rows with more than one run";
  // Touches every side of the box that lies on the bitmap.
  const auto rowHas = [&](int y) {
    for (int x = 0; x < s->Width(); ++x)
      if (figure(x, y)) return true;
    return false;
  };
  const auto columnHas = [&](int x) {
    for (int y = 0; y < s->Height(); ++y)
      if (figure(x, y)) return true;
    return false;
  };
  // Each side is tested only when it lies on the bitmap. For {-20, -20, 20, 20} only the bottom
  // (row 19) and the right (column 19) are checked.
  if (r.Top >= 0) {
    EXPECT_TRUE(rowHas(r.Top)) << "top side";
  }
  if (r.Bottom <= s->Height()) {
    EXPECT_TRUE(rowHas(r.Bottom - 1)) << "bottom side";
  }
  if (r.Left >= 0) {
    EXPECT_TRUE(columnHas(r.Left)) << "left side";
  }
  if (r.Right <= s->Width()) {
    EXPECT_TRUE(columnHas(r.Right - 1)) << "right side";
  }
}

INSTANTIATE_TEST_SUITE_P(Boxes, QtSurfaceEllipse, ::testing::ValuesIn(kEllipseBoxes));

TEST(QtSurface, EllipseFarLargerThanTheBitmapIsClippedToItsInside) {
  // Both boxes cover the bitmap many times over, so the outline falls far outside and every
  // visible pixel is brush.
  for (const Rect r : {Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, Rect{-100000, -100000, 100000, 100000}}) {
    auto s = Surface();
    s->Ellipse(r, kPen, kBrush);
    ExpectPixels(
        *s, [](int, int) { return kBrush; }, "Ellipse" + Str(r));
  }
  auto s = Surface();
  // Wholly above and to the left, wholly to the right, and zero width. Nothing of the three may
  // reach the bitmap.
  s->Ellipse({INT_MIN, INT_MIN, INT_MIN + 10, INT_MIN + 10}, kPen, kBrush);
  s->Ellipse({INT_MAX - 10, 0, INT_MAX, 10}, kPen, kBrush);
  s->Ellipse({5, 5, 5, 20}, kPen, kBrush);
  ExpectPixels(
      *s, [](int, int) { return kBlack; }, "ellipses off the bitmap or empty");
}

// Lines: one pixel per step of the longer axis, the start drawn, the end not.
struct LineCase {
  // Start and end points. The start is drawn and the end is not.
  int x1, y1, x2, y2;
  // Lets gtest print a case as "(x1, y1) to (x2, y2)" in failure messages.
  friend void PrintTo(const LineCase& l, std::ostream* os) {
    *os << "(" << l.x1 << ", " << l.y1 << ") to (" << l.x2 << ", " << l.y2 << ")";
  }
};

// Each line appears in both directions. The last three cases are a single step, a horizontal line
// clipped at both ends, and a vertical line clipped at both ends.
const LineCase kLines[] = {
    {2, 3, 20, 3},  {20, 3, 2, 3},    {5, 1, 5, 25},       {5, 25, 5, 1},  {1, 1, 25, 25},
    {25, 1, 1, 25}, {2, 4, 37, 13},   {37, 13, 2, 4},      {3, 2, 11, 28}, {11, 28, 3, 2},
    {7, 7, 8, 7},   {-5, 10, 50, 10}, {10, -100, 10, 100},
};

class QtSurfaceLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(QtSurfaceLine, GoesFromTheStartUpToTheEnd) {
  const LineCase l = GetParam();
  auto s = Surface();
  s->Line(l.x1, l.y1, l.x2, l.y2, kPen);
  const int dx = l.x2 - l.x1, dy = l.y2 - l.y1;
  // The number of drawn points on an unclipped line. For {2, 4, 37, 13}, dx = 35 and dy = 9, so
  // steps = 35: one pixel per column from 2 to 36, and column 37 is left out.
  const int steps = std::max(std::abs(dx), std::abs(dy));
  // Every pixel is either pen, which is collected, or untouched black.
  std::set<std::pair<int, int>> drawn;
  for (int y = 0; y < s->Height(); ++y)
    for (int x = 0; x < s->Width(); ++x)
      if (s->Pixel(x, y) == kPen)
        drawn.insert({x, y});
      else
        EXPECT_EQ(s->Pixel(x, y), kBlack);
  // The ideal point of each step, rounded on the shorter axis.
  std::set<std::pair<int, int>> onBitmap;
  for (int k = 0; k < steps; ++k) {
    // Ideal point k of the line. For the case above, k = 1 gives fx = 3 and fy ≈ 4.257.
    const double fx = l.x1 + double(dx) * k / steps, fy = l.y1 + double(dy) * k / steps;
    // floor(f + 0.5) rounds halves upward, so 4.257 rounds to 4. A drawing that rounds a tie the
    // other way lands on a different pixel, which is why only the counts are compared.
    const int x = static_cast<int>(std::floor(fx + 0.5)), y = static_cast<int>(std::floor(fy + 0.5));
    // Points off the bitmap are dropped. For {10, -100, 10, 100}, steps = 200 but only rows 0..29
    // remain: 30 points.
    if (x >= 0 && y >= 0 && x < kW && y < kH) onBitmap.insert({x, y});
  }
  // Within half a pixel of the ideal line, so the same set up to ties.
  EXPECT_EQ(drawn.size(), onBitmap.size());
  const bool startOn = l.x1 >= 0 && l.y1 >= 0 && l.x1 < kW && l.y1 < kH;
  // The start must be drawn exactly when it lies on the bitmap.
  EXPECT_EQ(drawn.count({l.x1, l.y1}), startOn ? 1u : 0u) << "start point";
  EXPECT_EQ(drawn.count({l.x2, l.y2}), 0u) << "end point";
  for (auto [x, y] : drawn) {
    // t is measured along the longer axis. Both coordinates of the ideal point at t must then lie
    // within half a pixel of the drawn pixel, with a small tolerance for rounding.
    const double t = std::abs(dx) >= std::abs(dy) ? double(x - l.x1) / dx : double(y - l.y1) / dy;
    EXPECT_LE(std::abs(l.x1 + dx * t - x), 0.5 + 1e-9) << x << ", " << y;
    EXPECT_LE(std::abs(l.y1 + dy * t - y), 0.5 + 1e-9) << x << ", " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Directions, QtSurfaceLine, ::testing::ValuesIn(kLines));

TEST(QtSurface, LinesOfTheRaceCoverTheirColumnOverTheWholeHeight) {
  auto s = Surface(624, 266);
  // Rows -1 to 999 cover all 266 rows of each column, and the end row at 1000 is off the bitmap
  // anyway.
  s->Line(50, -1, 50, 1000, kPen);
  s->Line(400, -1, 400, 1000, kPen);
  ExpectPixels(
      *s, [](int x, int) { return x == 50 || x == 400 ? kPen : kBlack; }, "start and finish lines");
}

TEST(QtSurface, LinesWithExtremeEndsAreClipped) {
  auto s = Surface();
  // Both lines have int extremes at both ends. One covers all of row 5, the other passes through
  // every pixel with x == y.
  s->Line(INT_MIN, 5, INT_MAX, 5, kPen);
  s->Line(INT_MIN, INT_MIN, INT_MAX, INT_MAX, kPen);
  s->Line(7, 7, 7, 7, kPen);  // no length: nothing
  ExpectPixels(
      *s, [](int x, int y) { return y == 5 || x == y ? kPen : kBlack; }, "row 5 and the diagonal");
}

TEST(QtSurface, OpaqueTextFillsItsCellAndDrawsGlyphsInTheFontColour) {
  const std::u16string text = u"Vyhráva spodný vozík";
  auto s = Surface(300, 60);
  // The cell is the width and height the text occupies. The model below expects all changes to
  // stay inside it, starting at the drawing origin.
  const ws::Size cell = s->TextExtent(text);
  ASSERT_GT(cell.cx, 0);
  ASSERT_GT(cell.cy, 0);
  EXPECT_EQ(s->TextExtent(u"").cx, 0);
  EXPECT_GT(s->TextExtent(u"WWWW").cx, s->TextExtent(u"W").cx);
  // Opaque mode: the cell is first filled with kBrush, and the glyphs are then drawn in kPen.
  s->DrawString(55, 20, text, kPen, true, kBrush);
  int glyph = 0, other = 0, outside = 0;
  for (int y = 0; y < s->Height(); ++y) {
    for (int x = 0; x < s->Width(); ++x) {
      const Color c = s->Pixel(x, y);
      // Half-open cell from (55, 20). Pixels outside it must stay black.
      const bool inCell = x >= 55 && x < 55 + cell.cx && y >= 20 && y < 20 + cell.cy;
      if (!inCell) {
        outside += c != kBlack;
      } else if (c == kPen) {
        ++glyph;
      } else if (c != kBrush) {
        ++other;
      }
    }
  }
  // The threshold only ensures that real glyphs were drawn, not an empty filled cell.
  EXPECT_GT(glyph, 50) << "glyph pixels in the font colour";
  EXPECT_EQ(other, 0) << "colours other than brush and font in the cell";
  EXPECT_EQ(outside, 0) << "pixels changed outside the text cell";
}

TEST(QtSurface, TransparentTextLeavesTheBackgroundAndResolvesWindowText) {
  auto s = Surface(200, 40);
  s->FillRect({0, 0, 200, 40}, 0xFFFFFF);
  // Not opaque, so kBrush is never used. The system colour must resolve to the palette's
  // WindowText.
  s->DrawString(3, 3, u"Remíza", ws::kWindowTextColor, false, kBrush);
  const QColor q = QApplication::palette().color(QPalette::WindowText);
  const Color text = Color(q.red()) | Color(q.green()) << 8 | Color(q.blue()) << 16;
  int glyph = 0, other = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) {
      const Color c = s->Pixel(x, y);
      if (c == text)
        ++glyph;
      else if (c != 0xFFFFFF)
        ++other;
    }
  EXPECT_GT(glyph, 20);
  // Every pixel is either the resolved text colour or the untouched white, so the glyphs have no
  // blended edges either.
  EXPECT_EQ(other, 0);
}

TEST(QtSurface, TextFarOffTheBitmapChangesNothing) {
  auto s = Surface();
  // Origins at or near the int extremes, or 1000 pixels to the left, must neither overflow nor
  // draw.
  for (auto [x, y] :
       {std::pair{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MAX, 0}, {0, INT_MIN}, {-1000, 5}})
    s->DrawString(x, y, u"Štart", kPen, true, kBrush);
  ExpectPixels(
      *s, [](int, int) { return kBlack; }, "text off the bitmap");
  s->DrawString(-5, -5, u"Štart", kPen, true, kBrush);
  // At (-5, -5) the cell overlaps the top-left corner, so pixel (0, 0) is either cell fill or
  // glyph.
  EXPECT_EQ(s->Pixel(0, 0) == kBrush || s->Pixel(0, 0) == kPen, true)
      << "partly on the bitmap: drawn, clipped";
}

}  // namespace
