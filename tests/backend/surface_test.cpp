// The drawing surface's pixel rules, read back pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "backend.h"

namespace ws {
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}
}  // namespace ws

namespace {

using ws::Color;
using ws::Rect;

constexpr Color kBlack = 0x000000, kWhite = 0xFFFFFF, kPen = 0x00FF00, kBrush = 0xFF0000;
constexpr int kW = 40, kH = 30;

std::unique_ptr<ws::DrawingSurface> Surface(int w = kW, int h = kH) { return Backend().CreateSurface(w, h); }

std::string Str(const Rect& r) {
  char text[64];
  std::snprintf(text, sizeof text, "(%d, %d, %d, %d)", r.Left, r.Top, r.Right, r.Bottom);
  return text;
}

bool In(const Rect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

// Counts and names the first pixel that differs from the model.
template <class Model>
void ExpectPixels(const ws::DrawingSurface& s, Model model, const std::string& what) {
  int wrong = 0, firstX = 0, firstY = 0;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      if (s.Pixel(x, y) != model(x, y) && wrong++ == 0) firstX = x, firstY = y;
  EXPECT_EQ(wrong, 0) << what << ": first wrong pixel at (" << firstX << ", " << firstY << ")";
}

TEST(Surface, StartsAllBlackAndReadsOutsideAsAllOnes) {
  auto s = Surface();
  EXPECT_EQ(s->Width(), kW);
  EXPECT_EQ(s->Height(), kH);
  ExpectPixels(
      *s, [](int, int) { return kBlack; }, "new surface");
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {kW, 0}, {0, kH}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}})
    EXPECT_EQ(s->Pixel(x, y), 0xFFFFFFFFu) << x << ", " << y;
  auto empty = Surface(0, 0);
  EXPECT_EQ(empty->Pixel(0, 0), 0xFFFFFFFFu);
  empty->Rectangle({0, 0, 10, 10}, kPen, kBrush);  // nothing to draw on, nothing to fail
}

TEST(Surface, KeepsEachColourChannelInItsByte) {
  auto s = Surface();
  for (Color c : {Color{0x0000FF}, Color{0x00FF00}, Color{0xFF0000}, Color{0x123456}, Color{0xFFFFFF}}) {
    s->FillRect({1, 1, 2, 2}, c);
    EXPECT_EQ(s->Pixel(1, 1), c);
  }
}

TEST(Surface, ResolvesSystemColoursFromTheTheme) {
  auto s = Surface();
  for (int i = 0; i < ws::kSystemColorCount; ++i) {
    const auto c = static_cast<ws::SystemColor>(i);
    // Each drawn over a colour no role has, so a colour left undrawn shows.
    s->FillRect({0, 0, 1, 1}, 0x123456);
    s->FillRect({0, 0, 1, 1}, ws::ToColor(c));
    EXPECT_EQ(s->Pixel(0, 0), window_system::ThemeColour(c)) << "system colour " << i;
    s->Rectangle({0, 0, 4, 4}, ws::ToColor(c), 0x123456);
    EXPECT_EQ(s->Pixel(0, 0), window_system::ThemeColour(c)) << "as the pen, system colour " << i;
  }
  // A number no system colour has: the button face.
  s->FillRect({0, 0, 1, 1}, ws::kSystemColorFlag | 200);
  EXPECT_EQ(s->Pixel(0, 0), window_system::ThemeColour(ws::SystemColor::ButtonFace));
}

// Boxes cover columns Left..Right-1 and rows Top..Bottom-1, clipped, for any int32.
const Rect kBoxes[] = {
    {2, 3, 10, 8},
    {0, 0, kW, kH},
    {-1, -1, 1000, 1000},
    {5, 5, 6, 12},
    {5, 5, 7, 7},
    {5, 5, 5, 12},
    {5, 5, 7, 20},
    {30, 20, 60, 50},
    {-10, -10, 0, 0},
    {-10, -10, 3, 3},
    {-5, -5, -4, -4},
    {50, 50, 60, 60},
    {39, 0, 41, 30},
    {0, 29, 40, INT_MAX},
    {20, INT_MIN, 23, 10},
    {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    {INT_MIN, 4, 6, INT_MAX},
    {INT_MIN, 5, INT_MAX, 8},
    {INT_MAX - 1, 0, INT_MAX, kH},
    {3, INT_MIN, 4, INT_MIN + 1},
};

class SurfaceBox : public ::testing::TestWithParam<Rect> {};

TEST_P(SurfaceBox, FillRectPaintsTheBoxInTheBrushOnly) {
  const Rect r = GetParam();
  auto s = Surface();
  s->FillRect(r, kBrush);
  ExpectPixels(
      *s, [&](int x, int y) { return In(r, x, y) ? kBrush : kBlack; }, "FillRect" + Str(r));
}

TEST_P(SurfaceBox, RectangleHasThePenOnItsOutermostRing) {
  const Rect r = GetParam();
  auto s = Surface();
  s->Rectangle(r, kPen, kBrush);
  ExpectPixels(
      *s,
      [&](int x, int y) {
        const std::int64_t L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
        if (x < L || x >= R || y < T || y >= B) return kBlack;
        return x == L || x == R - 1 || y == T || y == B - 1 ? kPen : kBrush;
      },
      "Rectangle" + Str(r));
}

INSTANTIATE_TEST_SUITE_P(Boxes, SurfaceBox, ::testing::ValuesIn(kBoxes));

TEST(Surface, ClearingRectangleOfTheRaceCoversTheWholeBitmapInTheBrush) {
  auto s = Surface(624, 266);
  s->Rectangle({-1, -1, 1000, 1000}, kBlack, kWhite);
  ExpectPixels(
      *s, [](int, int) { return kWhite; }, "Rectangle(-1, -1, 1000, 1000)");
}

// Ellipses: inscribed in the box, touching its four sides, symmetric, a
// 1-pixel outline around the brush, nothing smoothed.
const Rect kEllipseBoxes[] = {
    {60, 35, 90, 65},  // a wheel of the race: centre (75, 50), radius 15
    {2, 2, 3, 3},       {2, 2, 4, 4},   {4, 1, 5, 40},  {4, 1, 6, 40},   {3, 5, 60, 12}, {10, 10, 21, 30},
    {-20, -20, 20, 20}, {5, 5, 35, 25}, {0, 0, 40, 30}, {10, 0, 40, 30}, {2, 3, 32, 33},
};

class SurfaceEllipse : public ::testing::TestWithParam<Rect> {};

TEST_P(SurfaceEllipse, IsInscribedWithAOnePixelOutline) {
  const Rect r = GetParam();
  if (r.Right - r.Left == 1 && r.Bottom - r.Top == 1 && !window_system::kDifferences.dotEllipseDrawn)
    GTEST_SKIP() << "this window system draws no ellipse in a 1 x 1 box";
  auto s = Surface(100, 80);
  s->Ellipse(r, kPen, kBrush);
  const auto at = [&](int x, int y) { return s->Pixel(x, y); };
  const auto figure = [&](int x, int y) {
    const Color c = at(x, y);
    return c == kPen || c == kBrush;
  };
  // Background only where the bitmap is: beyond its edge nothing is known.
  const auto background = [&](int x, int y) { return at(x, y) == kBlack; };
  const int x0 = std::max(r.Left, 0), x1 = std::min(r.Right, s->Width());
  const int y0 = std::max(r.Top, 0), y1 = std::min(r.Bottom, s->Height());
  int outside = 0, smoothed = 0, openOutline = 0, innerPen = 0, asymmetric = 0, gaps = 0;
  for (int y = 0; y < s->Height(); ++y) {
    int runs = 0;
    for (int x = 0; x < s->Width(); ++x) {
      const Color c = at(x, y);
      if (c != kBlack && c != kPen && c != kBrush) ++smoothed;
      if (!figure(x, y)) continue;
      if (x < x0 || x >= x1 || y < y0 || y >= y1) ++outside;
      if (!figure(x - 1, y)) ++runs;
      const bool border =
          background(x - 1, y) || background(x + 1, y) || background(x, y - 1) || background(x, y + 1);
      // Brush never meets the background; pen only where it does (or where the bitmap ends).
      if (c == kBrush && border) ++openOutline;
      const bool clippedEdge = x == 0 || y == 0 || x == s->Width() - 1 || y == s->Height() - 1;
      if (c == kPen && !border && !clippedEdge) ++innerPen;
      // Mirror images about the box's centre lines, where they are on the bitmap.
      const int mx = r.Left + r.Right - 1 - x, my = r.Top + r.Bottom - 1 - y;
      if (mx >= 0 && mx < s->Width() && at(mx, y) != c) ++asymmetric;
      if (my >= 0 && my < s->Height() && at(x, my) != c) ++asymmetric;
    }
    if (runs > 1) ++gaps;
  }
  EXPECT_EQ(outside, 0) << "pixels outside the box " << Str(r);
  EXPECT_EQ(smoothed, 0) << "colours other than pen, brush and background";
  EXPECT_EQ(openOutline, 0) << "brush next to the background";
  EXPECT_EQ(innerPen, 0) << "pen inside the figure";
  EXPECT_EQ(asymmetric, 0) << "not symmetric";
  EXPECT_EQ(gaps, 0) << "rows with more than one run";
  // Touches every side of the box that lies on the bitmap, in the pen.
  const auto rowHas = [&](int y) {
    for (int x = 0; x < s->Width(); ++x)
      if (at(x, y) == kPen) return true;
    return false;
  };
  const auto columnHas = [&](int x) {
    for (int y = 0; y < s->Height(); ++y)
      if (at(x, y) == kPen) return true;
    return false;
  };
  // (A side off the bitmap counts as touched.)
  EXPECT_TRUE(r.Top < 0 || rowHas(r.Top)) << "top side";
  EXPECT_TRUE(r.Bottom > s->Height() || rowHas(r.Bottom - 1)) << "bottom side";
  EXPECT_TRUE(r.Left < 0 || columnHas(r.Left)) << "left side";
  EXPECT_TRUE(r.Right > s->Width() || columnHas(r.Right - 1)) << "right side";
  // Round, not square: a box of some size leaves its corners out and has the brush at its centre.
  if (r.Right - r.Left >= 10 && r.Bottom - r.Top >= 10 && r.Left >= 0 && r.Top >= 0) {
    EXPECT_EQ(at(r.Left, r.Top), kBlack) << "top left corner";
    EXPECT_EQ(at(r.Right - 1, r.Bottom - 1), kBlack) << "bottom right corner";
    EXPECT_EQ(at((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), kBrush) << "centre";
  }
}

INSTANTIATE_TEST_SUITE_P(Boxes, SurfaceEllipse, ::testing::ValuesIn(kEllipseBoxes));

// Ellipses far beyond the bitmap: none of it, all of it, or its flat edge.
TEST(Surface, EllipseFarLargerThanTheBitmapIsClipped) {
  const struct {
    Rect box;
    Color (*model)(int x, int y);
  } cases[] = {
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, [](int, int) { return kBrush; }},
      {{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2}, [](int, int) { return kBrush; }},
      {{-100000, -100000, 100000, 100000}, [](int, int) { return kBrush; }},
      // The top of a very wide ellipse crosses the surface as a straight edge on row 10.
      {{-(1 << 20), 10, 1 << 20, 1 << 21},
       [](int, int y) { return y < 10    ? kBlack
                               : y == 10 ? kPen
                                         : kBrush; }},
      {{INT_MIN, INT_MIN, INT_MIN + 10, INT_MIN + 10}, [](int, int) { return kBlack; }},
      {{INT_MAX - 10, 0, INT_MAX, 10}, [](int, int) { return kBlack; }},
      {{INT_MIN, 0, -1, 30}, [](int, int) { return kBlack; }},
      {{5, 5, 5, 20}, [](int, int) { return kBlack; }},
  };
  for (const auto& c : cases) {
    auto s = Surface();
    s->Ellipse(c.box, kPen, kBrush);
    ExpectPixels(*s, c.model, "Ellipse" + Str(c.box));
  }
}

// What is drawn across the edges of a small surface equals the same figure
// drawn on a larger one and cut out.
TEST(Surface, ClippingAtTheEdgesEqualsCuttingOutOfALargerPicture) {
  enum class Op { Ellipse, Rectangle, FillRect, Line };
  const struct {
    Op op;
    Rect r;
  } figures[] = {
      {Op::Ellipse, {-20, -20, 30, 25}},   {Op::Ellipse, {30, 10, 70, 50}},
      {Op::Ellipse, {-30, -30, 100, 100}}, {Op::Ellipse, {-20, -15, 40, 45}},
      {Op::Rectangle, {-5, 10, 20, 50}},   {Op::Rectangle, {-90, -90, 130, 120}},
      {Op::Line, {-20, -7, 60, 33}},       {Op::Line, {35, -10, 5, 40}},
      {Op::Line, {-50, 29, 90, 28}},       {Op::FillRect, {-3, -3, 10, 10}},
  };
  constexpr int kOff = 100;
  for (const auto& f : figures) {
    auto small = Surface(kW, kH);
    auto big = Surface(240, 230);
    const auto draw = [&](ws::DrawingSurface& s, int o) {
      const Rect r{f.r.Left + o, f.r.Top + o, f.r.Right + o, f.r.Bottom + o};
      switch (f.op) {
        case Op::Ellipse:
          s.Ellipse(r, kPen, kBrush);
          break;
        case Op::Rectangle:
          s.Rectangle(r, kPen, kBrush);
          break;
        case Op::FillRect:
          s.FillRect(r, kBrush);
          break;
        case Op::Line:
          s.Line(r.Left, r.Top, r.Right, r.Bottom, kPen);
          break;
      }
    };
    draw(*small, 0);
    draw(*big, kOff);
    ExpectPixels(
        *small, [&](int x, int y) { return big->Pixel(x + kOff, y + kOff); },
        "figure " + std::to_string(static_cast<int>(f.op)) + " " + Str(f.r));
  }
}

// Lines: one pixel per step of the longer axis, the start drawn, the end not.
struct LineCase {
  int x1, y1, x2, y2;
  friend void PrintTo(const LineCase& l, std::ostream* os) {
    *os << "(" << l.x1 << ", " << l.y1 << ") to (" << l.x2 << ", " << l.y2 << ")";
  }
};

const LineCase kLines[] = {
    {2, 3, 20, 3},    {20, 3, 2, 3},      {5, 1, 5, 25},       {5, 25, 5, 1},      {1, 1, 25, 25},
    {25, 1, 1, 25},   {2, 4, 37, 13},     {37, 13, 2, 4},      {3, 2, 11, 28},     {11, 28, 3, 2},
    {7, 7, 8, 7},     {-5, 10, 50, 10},   {10, -100, 10, 100}, {20, -1, 20, 1000}, {10, 10, 0, 0},
    {-5, -5, 10, 10}, {45, -1, 45, 1000}, {3, 3, 3, 3},
};

class SurfaceLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(SurfaceLine, GoesFromTheStartUpToTheEnd) {
  const LineCase l = GetParam();
  auto s = Surface();
  s->Line(l.x1, l.y1, l.x2, l.y2, kPen);
  const int dx = l.x2 - l.x1, dy = l.y2 - l.y1;
  const int steps = std::max(std::abs(dx), std::abs(dy));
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
    const double fx = l.x1 + double(dx) * k / steps, fy = l.y1 + double(dy) * k / steps;
    const int x = static_cast<int>(std::floor(fx + 0.5)), y = static_cast<int>(std::floor(fy + 0.5));
    if (x >= 0 && y >= 0 && x < kW && y < kH) onBitmap.insert({x, y});
  }
  // Within half a pixel of the ideal line, so the same set up to ties.
  EXPECT_EQ(drawn.size(), onBitmap.size());
  const bool startOn = steps > 0 && l.x1 >= 0 && l.y1 >= 0 && l.x1 < kW && l.y1 < kH;
  EXPECT_EQ(drawn.count({l.x1, l.y1}), startOn ? 1u : 0u) << "start point";
  EXPECT_EQ(drawn.count({l.x2, l.y2}), 0u) << "end point";
  for (auto [x, y] : drawn) {
    const double t = std::abs(dx) >= std::abs(dy) ? double(x - l.x1) / dx : double(y - l.y1) / dy;
    EXPECT_LE(std::abs(l.x1 + dx * t - x), 0.5 + 1e-9) << x << ", " << y;
    EXPECT_LE(std::abs(l.y1 + dy * t - y), 0.5 + 1e-9) << x << ", " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Directions, SurfaceLine, ::testing::ValuesIn(kLines));

TEST(Surface, LinesOfTheRaceCoverTheirColumnOverTheWholeHeight) {
  auto s = Surface(624, 266);
  s->Line(50, -1, 50, 1000, kPen);
  s->Line(400, -1, 400, 1000, kPen);
  ExpectPixels(
      *s, [](int x, int) { return x == 50 || x == 400 ? kPen : kBlack; }, "start and finish lines");
}

// Ends at the far ends of the int32 range: the pixels of the same line.
TEST(Surface, LinesWithExtremeEndsAreClipped) {
  const struct {
    const char* what;
    int x1, y1, x2, y2;
    bool (*on)(int x, int y);
  } lines[] = {
      {"row 3", INT_MIN, 3, INT_MAX, 3, [](int, int y) { return y == 3; }},
      {"row 3 backwards", INT_MAX, 3, INT_MIN, 3, [](int, int y) { return y == 3; }},
      {"column 3", 3, INT_MIN, 3, INT_MAX, [](int x, int) { return x == 3; }},
      {"diagonal", INT_MIN, INT_MIN, INT_MAX, INT_MAX, [](int x, int y) { return x == y; }},
      {"rising diagonal", INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2,
       [](int x, int y) { return x == y; }},
      {"falling diagonal", -(1 << 20), 29 + (1 << 20), 1 << 20, 29 - (1 << 20),
       [](int x, int y) { return y == 29 - x; }},
      // A third of a pixel down each step: y is x / 3 rounded, never a tie.
      {"shallow", -3 * (1 << 20), -(1 << 20), 3 * (1 << 20), 1 << 20,
       [](int x, int y) { return y == (2 * x + 3) / 6; }},
  };
  for (const auto& l : lines) {
    auto s = Surface();
    s->Line(l.x1, l.y1, l.x2, l.y2, kPen);
    ExpectPixels(
        *s, [&](int x, int y) { return l.on(x, y) ? kPen : kBlack; }, l.what);
  }
}

// Text: the cell behind the glyphs in the brush when opaque, untouched
// when not, the glyphs in the font colour, nothing outside the cell.
TEST(Surface, TextFillsItsCellWhenOpaqueAndDrawsGlyphsInTheFontColour) {
  const std::u16string text = u"Vyhr\u00e1va spodn\u00fd voz\u00edk";
  const struct {
    Color font;
    bool opaque;
  } cases[] = {{kPen, true}, {ws::kWindowTextColor, true}, {ws::kWindowTextColor, false}, {kPen, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.opaque ? "opaque" : "transparent") + " font " + std::to_string(c.font));
    auto s = Surface(300, 60);
    s->FillRect({0, 0, 300, 60}, kWhite);
    const ws::Size cell = s->TextExtent(text);
    ASSERT_GT(cell.cx, 50);
    ASSERT_GT(cell.cy, 5);
    const Color glyphColour =
        ws::IsSystemColor(c.font) ? window_system::ThemeColour(ws::SystemColorOf(c.font)) : c.font;
    s->DrawString(55, 20, text, c.font, c.opaque, kBrush);
    int glyph = 0, brush = 0, white = 0, other = 0, outside = 0;
    for (int y = 0; y < s->Height(); ++y)
      for (int x = 0; x < s->Width(); ++x) {
        const Color p = s->Pixel(x, y);
        if (!In({55, 20, 55 + cell.cx, 20 + cell.cy}, x, y))
          outside += p != kWhite;
        else
          (p == glyphColour ? glyph : p == kBrush ? brush : p == kWhite ? white : other)++;
      }
    EXPECT_GT(glyph, 20) << "glyph pixels in the font colour";
    EXPECT_EQ(outside, 0) << "pixels changed outside the text cell";
    if (!window_system::kDifferences.glyphEdgesSmoothed) {
      EXPECT_EQ(other, 0) << "colours other than brush, background and font in the cell";
    }
    if (c.opaque) {
      EXPECT_EQ(white, 0) << "opaque text leaves the cell's background";
      EXPECT_GT(brush, glyph) << "opaque text cell not in the brush colour";
    } else {
      EXPECT_EQ(brush, 0) << "transparent text filled its cell";
    }
  }
  auto s = Surface();
  EXPECT_EQ(s->TextExtent(u"").cx, 0);
  EXPECT_GT(s->TextExtent(u"WWWW").cx, s->TextExtent(u"W").cx);
}

TEST(Surface, TextFarOffTheBitmapChangesNothing) {
  auto s = Surface();
  for (auto [x, y] : {std::pair{INT_MIN, INT_MIN},
                      {INT_MAX, INT_MAX},
                      {INT_MAX, 0},
                      {0, INT_MIN},
                      {-1000, 5},
                      {-1000000, 2},
                      {2, INT_MAX}})
    s->DrawString(x, y, u"\u0160tart", kPen, true, kBrush);
  ExpectPixels(
      *s, [](int, int) { return kBlack; }, "text off the bitmap");
  s->DrawString(-3, -2, u"\u0160tart", kPen, true, kBrush);
  EXPECT_TRUE(s->Pixel(0, 0) == kBrush || s->Pixel(0, 0) == kPen) << "partly on the bitmap: drawn, clipped";
}

}  // namespace
