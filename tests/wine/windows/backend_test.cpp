// The Win32 back end itself, run under Wine (or Windows): drawing surfaces
// pixel by pixel, timers through the real message loop, forms, buttons and
// images in real windows, and GDI objects given back.
#include <windows.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "check.h"
#include "widgetset/win32/widget_set.h"

namespace {

// The widget set that main creates and initialises; every test reaches it through this pointer.
ws::WidgetSet* WS = nullptr;

// Colours are laid out as 0x00BBGGRR, so red is 0x0000FF and blue is 0xFF0000.
constexpr ws::Color kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0x0000FF, kBlue = 0xFF0000,
                    kGreen = 0x00FF00;

// A surface filled with white, so whatever a test draws stands out against a known background.
std::unique_ptr<ws::DrawingSurface> WhiteSurface(int w, int h) {
  auto s = WS->CreateSurface(w, h);
  s->FillRect({0, 0, w, h}, kWhite);
  return s;
}

// Compares the whole surface with expected(x, y); reports the first few differences.
template <class F>
void CheckPixels(const ws::DrawingSurface& s, F expected, const std::string& what) {
  // bad counts every mismatch, but only the first three are reported, so one broken drawing does
  // not flood the log.
  int bad = 0;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) {
      const ws::Color want = expected(x, y), got = s.Pixel(x, y);
      if (want != got && bad++ < 3)
        check::Fail(__FILE__, __LINE__,
                    what + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                        check::Hex(got) + ", expected " + check::Hex(want));
    }
}

// Half-open test: Right and Bottom lie outside the box, the same way the boxes are passed to the
// surface.
bool In(const ws::Rect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

// Formats a rect for failure messages; 64 bytes holds four ints at their widest, INT_MIN included.
std::string Name(const ws::Rect& r) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%d, %d, %d, %d)", r.Left, r.Top, r.Right, r.Bottom);
  return buf;
}

// ---------------------------------------------------------------------------
TEST_CASE("a new surface is black; outside reads 0xFFFFFFFF") {
  auto s = WS->CreateSurface(7, 5);
  CHECK_EQ(s->Width(), 7);
  CHECK_EQ(s->Height(), 5);
  CheckPixels(
      *s, [](int, int) { return kBlack; }, "new surface");
  // Points just outside each edge and at the int extremes must all read 0xFFFFFFFF, which differs
  // from kWhite (0xFFFFFF).
  const int outside[][2] = {{-1, 0}, {0, -1}, {7, 0}, {0, 5}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}};
  for (const auto& p : outside) CHECK_EQ(s->Pixel(p[0], p[1]), 0xFFFFFFFFu);
  // A 0 by 0 surface has no pixels; reading it and drawing on it must still not fail.
  auto empty = WS->CreateSurface(0, 0);
  CHECK_EQ(empty->Pixel(0, 0), 0xFFFFFFFFu);
  empty->Rectangle({0, 0, 10, 10}, kBlack, kRed);  // nothing to draw on, nothing to fail
}

// Boxes as the canvas hands them over: normalised, right and bottom excluded.
const ws::Rect kBoxes[] = {
    {5, 5, 15, 12},
    {0, 0, 40, 30},
    {-1, -1, 1000, 1000},
    {-10, -10, 3, 3},
    {35, 25, 60, 60},
    {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    {INT_MIN, 5, INT_MAX, 8},
    {-5, -5, -4, -4},
    {50, 50, 60, 60},
    {5, 5, 6, 20},
    {5, 5, 7, 20},
    {20, INT_MIN, 23, 10},
    {0, 29, 40, INT_MAX},
    {39, 0, 41, 30},
};

// Every box is drawn on a fresh 40 by 30 white surface and checked pixel by pixel, including boxes
// that reach far past the int range of the surface.
TEST_CASE("Rectangle: outline on the outermost ring, brush inside, clipped") {
  for (const ws::Rect& b : kBoxes) {
    auto s = WhiteSurface(40, 30);
    s->Rectangle(b, kBlack, kRed);
    CheckPixels(
        *s,
        [&](int x, int y) {
          if (!In(b, x, y)) return kWhite;
          // Box {5, 5, 6, 20} is one pixel wide, so Left and Right - 1 are both 5 and the whole
          // column is pen; {5, 5, 7, 20} gives two pen columns and no brush.
          const bool ring = x == b.Left || y == b.Top || static_cast<long long>(x) == b.Right - 1LL ||
                            static_cast<long long>(y) == b.Bottom - 1LL;
          return ring ? kBlack : kRed;
        },
        "Rectangle " + Name(b));
  }
}

// Same boxes, but every pixel inside is brush, the outer ring included.
TEST_CASE("FillRect: the brush over the box, no outline, clipped") {
  for (const ws::Rect& b : kBoxes) {
    auto s = WhiteSurface(40, 30);
    s->FillRect(b, kBlue);
    CheckPixels(
        *s, [&](int x, int y) { return In(b, x, y) ? kBlue : kWhite; }, "FillRect " + Name(b));
  }
}

TEST_CASE("Line: start point drawn, end point not, clipped") {
  struct LineCase {
    int x1, y1, x2, y2;
    std::vector<std::pair<int, int>> pixels;  // empty: a generator below
    int fromX, fromY, stepX, stepY, count;    // pixels (from + i * step), i < count
  };
  // Lines are half-open like the boxes: (5,5)-(15,5) covers x 5 to 14, ten pixels, and reversed it
  // runs from 15 down to 6. A zero-length line (3,3)-(3,3) draws nothing, since its only point is
  // the excluded end.
  const LineCase cases[] = {
      {5, 5, 15, 5, {}, 5, 5, 1, 0, 10},
      {15, 5, 5, 5, {}, 15, 5, -1, 0, 10},
      {7, 2, 7, 20, {}, 7, 2, 0, 1, 18},
      {7, 20, 7, 2, {}, 7, 20, 0, -1, 18},
      {20, -1, 20, 1000, {}, 20, 0, 0, 1, 30},
      {INT_MIN, 3, INT_MAX, 3, {}, 0, 3, 1, 0, 40},
      {INT_MAX, 3, INT_MIN, 3, {}, 0, 3, 1, 0, 40},
      {3, INT_MIN, 3, INT_MAX, {}, 3, 0, 0, 1, 30},
      {0, 0, 10, 10, {}, 0, 0, 1, 1, 10},
      {10, 10, 0, 0, {}, 10, 10, -1, -1, 10},
      {-5, -5, 10, 10, {}, 0, 0, 1, 1, 10},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, {}, 0, 0, 1, 1, 30},
      {45, -1, 45, 1000, {}, 0, 0, 0, 0, 0},
      {3, 3, 3, 3, {}, 0, 0, 0, 0, 0},
  };
  // Expected pixels come from the case's start and step and are dropped where they fall off the
  // surface, so a count may run past the edge.
  for (const LineCase& c : cases) {
    auto s = WhiteSurface(40, 30);
    s->Line(c.x1, c.y1, c.x2, c.y2, kBlack);
    std::vector<char> on(40 * 30, 0);
    for (int i = 0; i < c.count; ++i) {
      const int x = c.fromX + i * c.stepX, y = c.fromY + i * c.stepY;
      if (x >= 0 && x < 40 && y >= 0 && y < 30) on[y * 40 + x] = 1;
    }
    CheckPixels(
        *s, [&](int x, int y) { return on[y * 40 + x] ? kBlack : kWhite; },
        "Line " + Name({c.x1, c.y1, c.x2, c.y2}));
  }
}

TEST_CASE("Ellipse: inscribed in the box, touching its four sides, outline in the pen") {
  const ws::Rect boxes[] = {{5, 5, 35, 25}, {0, 0, 40, 30}, {10, 0, 40, 30}, {2, 3, 32, 33}};
  for (const ws::Rect& b : boxes) {
    auto s = WhiteSurface(40, 40);
    s->Ellipse(b, kBlack, kBlue);
    const std::string what = "Ellipse " + Name(b);
    // The centre is the midpoint rounded down: for {5, 5, 35, 25} it is (20, 15).
    const int cx = (b.Left + b.Right) / 2, cy = (b.Top + b.Bottom) / 2;
    CHECK_MSG(s->Pixel(cx, cy) == kBlue, what + ": centre not in the brush");
    CHECK_MSG(s->Pixel(b.Left, cy) == kBlack, what + ": left side not in the pen");
    CHECK_MSG(s->Pixel(b.Right - 1, cy) == kBlack, what + ": right side not in the pen");
    CHECK_MSG(s->Pixel(cx, b.Top) == kBlack, what + ": top not in the pen");
    CHECK_MSG(s->Pixel(cx, b.Bottom - 1) == kBlack, what + ": bottom not in the pen");
    // The corners of the box lie outside an inscribed ellipse, so they must stay white.
    CHECK_MSG(s->Pixel(b.Left, b.Top) == kWhite && s->Pixel(b.Right - 1, b.Bottom - 1) == kWhite,
              what + ": box corners drawn");
    // Outside the box every pixel must still be white; inside, the lambda accepts whatever was
    // drawn.
    CheckPixels(
        *s, [&](int x, int y) { return In(b, x, y) ? s->Pixel(x, y) : kWhite; }, what + " outside its box");
  }
}

// What is drawn across the edges of a small surface equals the same figure
// drawn on a larger one and cut out.
TEST_CASE("clipping at the edges equals cutting out of a larger picture") {
  struct Figure {
    const char* op;
    int a, b, c, d;
  };
  const Figure figures[] = {
      {"Ellipse", -20, -20, 30, 25}, {"Ellipse", 30, 10, 70, 50},   {"Ellipse", -30, -30, 100, 100},
      {"Ellipse", -20, -15, 40, 45}, {"Rectangle", -5, 10, 20, 50}, {"Rectangle", -90, -90, 130, 120},
      {"Line", -20, -7, 60, 33},     {"Line", 35, -10, 5, 40},      {"Line", -50, 29, 90, 28},
      {"FillRect", -3, -3, 10, 10},
  };
  // Offsetting by 100 puts every figure wholly on the 240 by 230 surface; for example {-90, -90,
  // 130, 120} becomes {10, 10, 230, 220}.
  constexpr int kOff = 100;
  for (const Figure& f : figures) {
    auto small = WhiteSurface(40, 30);
    auto big = WhiteSurface(240, 230);
    const auto draw = [&](ws::DrawingSurface& s, int o) {
      const ws::Rect r{f.a + o, f.b + o, f.c + o, f.d + o};
      const std::string op = f.op;
      if (op == "Ellipse") s.Ellipse(r, kBlack, kRed);
      if (op == "Rectangle") s.Rectangle(r, kBlack, kRed);
      if (op == "FillRect") s.FillRect(r, kRed);
      if (op == "Line") s.Line(r.Left, r.Top, r.Right, r.Bottom, kBlack);
    };
    draw(*small, 0);
    draw(*big, kOff);
    // Pixel (x, y) of the small surface must equal (x + 100, y + 100) on the big one, so clipping
    // changes nothing except what is visible.
    CheckPixels(
        *small, [&](int x, int y) { return big->Pixel(x + kOff, y + kOff); },
        std::string(f.op) + " " + Name({f.a, f.b, f.c, f.d}));
  }
}

TEST_CASE("ellipses far beyond what GDI takes: none of it, all of it, or its flat edge") {
  {
    auto s = WhiteSurface(40, 30);
    // Expecting red on every pixel means the whole outline lies off the surface.
    s->Ellipse({INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2}, kBlack, kRed);
    CheckPixels(
        *s, [](int, int) { return kRed; }, "surface inside a huge ellipse");
  }
  {
    auto s = WhiteSurface(40, 30);
    // One box lies far to the upper left and one stops before column 0, so neither may touch the
    // surface.
    s->Ellipse({INT_MIN, INT_MIN, INT_MIN + 10, INT_MIN + 10}, kBlack, kRed);
    s->Ellipse({INT_MIN, 0, -1, 30}, kBlack, kRed);
    CheckPixels(
        *s, [](int, int) { return kWhite; }, "ellipses outside");
  }
  {
    // The top of a very wide ellipse crosses the surface as a straight edge on row 10.
    auto s = WhiteSurface(40, 30);
    // Putting the bottom at 1 << 21 keeps the lower edge far below the 30 rows, so only the top
    // edge appears.
    s->Ellipse({-(1 << 20), 10, 1 << 20, 1 << 21}, kBlack, kRed);
    CheckPixels(
        *s, [](int, int y) { return y < 10    ? kWhite
                                    : y == 10 ? kBlack
                                              : kRed; }, "flat top edge");
  }
}

TEST_CASE("slanted lines far beyond what GDI takes: the pixels of the same line") {
  struct HugeLine {
    const char* what;
    int x1, y1, x2, y2;
    bool (*on)(int x, int y);
  };
  // The rising line runs along x = y through the origin, and the falling one passes through (0,
  // 29) and (29, 0). On the shallow line, x = 4 gives (8 + 3) / 6 = 1.
  const HugeLine lines[] = {
      {"rising diagonal", INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2,
       [](int x, int y) { return x == y; }},
      {"falling diagonal", -(1 << 20), 29 + (1 << 20), 1 << 20, 29 - (1 << 20),
       [](int x, int y) { return y == 29 - x; }},
      // A third of a pixel down each step: y is x / 3 rounded, never a tie.
      {"shallow", -3 * (1 << 20), -(1 << 20), 3 * (1 << 20), 1 << 20,
       [](int x, int y) { return y == (2 * x + 3) / 6; }},
  };
  for (const HugeLine& l : lines) {
    auto s = WhiteSurface(40, 30);
    s->Line(l.x1, l.y1, l.x2, l.y2, kBlack);
    CheckPixels(
        *s, [&](int x, int y) { return l.on(x, y) ? kBlack : kWhite; }, l.what);
  }
}

TEST_CASE("DrawString: the cell filled with the brush when opaque, glyphs in the font colour") {
  const std::u16string text = u"Vyhr\u00e1va spodn\u00fd voz\u00edk";
  // The glyph colour is read from the system, because DrawString receives kWindowTextColor rather
  // than an RGB value.
  const ws::Color textColour = ::GetSysColor(COLOR_WINDOWTEXT);
  for (const bool opaque : {true, false}) {
    auto s = WhiteSurface(300, 40);
    // The cell is the box TextExtent reports, placed at (5, 7); every pixel outside it must stay
    // white.
    const ws::Size cell = s->TextExtent(text);
    CHECK(cell.cx > 50 && cell.cy > 5);
    s->DrawString(5, 7, text, ws::kWindowTextColor, opaque, kGreen);
    int glyph = 0, brush = 0, white = 0, other = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 300; ++x) {
        const ws::Color p = s->Pixel(x, y);
        if (!In({5, 7, 5 + cell.cx, 7 + cell.cy}, x, y)) {
          CHECK_MSG(p == kWhite, "text drawn outside its cell");
          continue;
        }
        (p == textColour ? glyph : p == kGreen ? brush : p == kWhite ? white : other)++;
      }
    CHECK_MSG(glyph > 20, "no glyph pixels in the window-text colour");
    if (opaque) {
      CHECK_MSG(white == 0, "opaque text leaves the cell's background white");
      // An opaque cell should be mostly brush, that is, more brush pixels than glyph pixels.
      CHECK_MSG(brush > glyph, "opaque text cell not in the brush colour");
    } else {
      CHECK_MSG(brush == 0, "transparent text filled its cell");
    }
  }
  auto s = WhiteSurface(60, 20);
  // Positions far off the surface, including ones where adding the cell size would pass the int
  // range, must draw nothing and must not fail.
  s->DrawString(-1000000, 2, text, kBlack, true, kGreen);
  s->DrawString(2, INT_MAX, text, kBlack, true, kGreen);
  s->DrawString(INT_MIN, INT_MIN, text, kBlack, true, kGreen);
  CheckPixels(
      *s, [](int, int) { return kWhite; }, "text placed far outside");
  // From (-3, -2) the opaque cell covers the top left corner of the surface, so that pixel must be
  // brush.
  s->DrawString(-3, -2, text, kBlack, true, kGreen);
  CHECK_EQ(s->Pixel(0, 0), kGreen);
}

TEST_CASE("system colours are resolved") {
  auto s = WhiteSurface(4, 4);
  // A system colour constant passed as a Color is turned into the current GetSysColor value before
  // drawing.
  s->FillRect({0, 0, 4, 4}, ws::kButtonFaceColor);
  CHECK_EQ(s->Pixel(1, 1), static_cast<ws::Color>(::GetSysColor(COLOR_BTNFACE)));
  const struct {
    ws::SystemColor colour;
    int index;
  } indices[] = {
      {ws::SystemColor::ButtonFace, COLOR_BTNFACE},      {ws::SystemColor::ButtonText, COLOR_BTNTEXT},
      {ws::SystemColor::ButtonShadow, COLOR_BTNSHADOW},  {ws::SystemColor::ButtonHighlight, COLOR_BTNHIGHLIGHT},
      {ws::SystemColor::Window, COLOR_WINDOW},           {ws::SystemColor::WindowText, COLOR_WINDOWTEXT},
      {ws::SystemColor::Highlight, COLOR_HIGHLIGHT},     {ws::SystemColor::HighlightText, COLOR_HIGHLIGHTTEXT},
  };
  for (const auto& c : indices) {
    // Filling with an unrelated colour first shows that each system colour was really drawn and
    // not left over from the last round.
    s->FillRect({0, 0, 4, 4}, 0x123456);
    s->FillRect({0, 0, 4, 4}, ws::ToColor(c.colour));
    CHECK_EQ(s->Pixel(1, 1), static_cast<ws::Color>(::GetSysColor(c.index)));
  }
  // System colours work for the pen too: the outline pixel at (0, 0) must be the window-text
  // colour.
  s->Rectangle({0, 0, 4, 4}, ws::kWindowTextColor, kWhite);
  CHECK_EQ(s->Pixel(0, 0), static_cast<ws::Color>(::GetSysColor(COLOR_WINDOWTEXT)));
}

TEST_CASE("surfaces give back every GDI object they make") {
  // After 50 surfaces and many drawing calls, more objects must have been created, yet the live
  // count must be back where it started.
  const auto before = ws::win32::GdiObjects();
  for (int i = 0; i < 50; ++i) {
    auto s = WS->CreateSurface(64, 48);
    for (ws::Color c = 0; c < 20; ++c) {
      s->Rectangle({1, 1, 30, 30}, c, c * 3);
      s->Ellipse({-5, -5, 40, 40}, c * 5, c * 7);
      s->Line(0, 0, 63, 47, c * 11);
      s->FillRect({0, 0, 8, 8}, c * 13);
    }
    s->DrawString(1, 1, u"Rem\u00edza", ws::kWindowTextColor, true, kWhite);
    // grab goes out of scope unused, which checks that a surface created and destroyed without any
    // drawing frees its objects too.
    auto grab = WS->CreateSurface(8, 8);
  }
  const auto after = ws::win32::GdiObjects();
  CHECK(after.Created > before.Created);
  CHECK_EQ(after.Live(), before.Live());
}

// ---------------------------------------------------------------------------
struct CountingTimer : ws::TimerSink {
  int ticks = 0;
  std::function<void(CountingTimer&)> onTick;
  void Tick() override {
    ++ticks;
    if (onTick) onTick(*this);
  }
};

TEST_CASE("timers: nothing at once, the first tick through the loop") {
  CountingTimer t;
  t.onTick = [](CountingTimer&) { WS->Terminate(); };
  const ws::TimerId id = WS->StartTimer(500, &t);
  CHECK(id != 0);
  // ProcessMessages right after StartTimer must not deliver the 500 ms tick; Run then waits in the
  // loop until the tick calls Terminate.
  WS->ProcessMessages();
  CHECK_EQ(t.ticks, 0);
  WS->Run();
  CHECK_EQ(t.ticks, 1);
  WS->StopTimer(id);
}

TEST_CASE("timers: a stopped timer's due ticks are dropped, others go on") {
  CountingTimer stopped, other;
  const ws::TimerId a = WS->StartTimer(10, &stopped);
  ::Sleep(100);  // a's tick is due now
  // Stopping a must also drop the tick that is already due, so stopped stays at 0 while other
  // ticks three times.
  WS->StopTimer(a);
  other.onTick = [](CountingTimer& self) {
    if (self.ticks == 3) WS->Terminate();
  };
  const ws::TimerId b = WS->StartTimer(10, &other);
  CHECK(b != 0 && b != a);
  WS->Run();
  WS->StopTimer(b);
  CHECK_EQ(stopped.ticks, 0);
  CHECK_EQ(other.ticks, 3);

  // A tick already in the queue when its timer stops, as Windows may leave one.
  CountingTimer late;
  const ws::TimerId c = WS->StartTimer(1000, &late);
  // The WM_TIMER is posted to the window whose title is the name main passed to Initialize; after
  // StopTimer, dispatching it must reach no sink.
  HWND appWindow = ::FindWindowW(nullptr, L"backend_test");
  CHECK(appWindow != nullptr);
  ::PostMessageW(appWindow, WM_TIMER, c, 0);
  WS->StopTimer(c);
  WS->ProcessMessages();
  CHECK_EQ(late.ticks, 0);
}

TEST_CASE("timers: one stopped from its own tick ticks no more") {
  CountingTimer self, pacer;
  ws::TimerId selfId = 0;
  // self stops itself in its first tick, and pacer ends the loop after ten 15 ms ticks, which
  // leaves self time for more ticks if stopping failed.
  self.onTick = [&](CountingTimer&) { WS->StopTimer(selfId); };
  pacer.onTick = [](CountingTimer& p) {
    if (p.ticks == 10) WS->Terminate();
  };
  selfId = WS->StartTimer(10, &self);
  const ws::TimerId pacerId = WS->StartTimer(15, &pacer);
  WS->Run();
  WS->StopTimer(pacerId);
  CHECK_EQ(self.ticks, 1);
}

// ---------------------------------------------------------------------------
struct Sinks : ws::FormSink, ws::ButtonSink {
  int closes = 0, clicks = 0;
  void CloseRequested() override { ++closes; }
  void Clicked() override { ++clicks; }
};

// Alternates a std::runtime_error with a thrown int; the test expects the back end to stop both
// before they leave the click handling.
struct ThrowingButton : ws::ButtonSink {
  int clicks = 0;
  void Clicked() override {
    if (++clicks % 2) throw std::runtime_error("from a click");
    throw 42;
  }
};

// Hands the image control the surface to paint, while the sink keeps ownership through the
// unique_ptr.
struct PictureSink : ws::ImageSink {
  std::unique_ptr<ws::DrawingSurface> surface;
  const ws::DrawingSurface* Picture() const override { return surface.get(); }
};

// Finds a top-level window by its exact caption, which is why each test's form has its own
// caption.
HWND FindForm(const wchar_t* caption) { return ::FindWindowW(nullptr, caption); }

TEST_CASE("forms: outer corner at Left, Top and the exact client size") {
  struct Layout {
    int left, top, width, height;
  };
  // Frame gives the outer corner and Client the area inside the border. A new form starts hidden
  // and must keep its geometry once shown.
  for (const Layout& l : {Layout{258, 173, 636, 361}, Layout{302, 190, 731, 629}}) {
    Sinks sinks;
    ws::Window* form = WS->CreateForm({l.left, l.top, l.width, l.height, "Form1"}, &sinks);
    ws::WindowInfo info = WS->GetWindowInfo(form);
    CHECK_EQ(info.Frame.Left, l.left);
    CHECK_EQ(info.Frame.Top, l.top);
    CHECK_EQ(info.Client.Right - info.Client.Left, l.width);
    CHECK_EQ(info.Client.Bottom - info.Client.Top, l.height);
    CHECK(info.Client.Top > info.Frame.Top);  // a title bar above the client area
    CHECK(info.Caption == "Form1");
    CHECK(!info.Visible);
    WS->ShowWindow(form);
    WS->ProcessMessages();
    info = WS->GetWindowInfo(form);
    CHECK(info.Visible);
    CHECK_EQ(info.Frame.Left, l.left);
    CHECK_EQ(info.Client.Right - info.Client.Left, l.width);
    CHECK_EQ(info.Client.Bottom - info.Client.Top, l.height);
    HWND hwnd = FindForm(L"Form1");
    // The real window must carry all the WS_OVERLAPPEDWINDOW style bits.
    CHECK((::GetWindowLongW(hwnd, GWL_STYLE) & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW);
    WS->DestroyWindow(form);
    // DestroyWindow must destroy the Win32 window at once, not just hide it.
    CHECK(!::IsWindow(hwnd));
  }
}

TEST_CASE("forms: closing asks the sink and destroys nothing") {
  Sinks sinks;
  ws::Window* form = WS->CreateForm({10, 10, 200, 100, "close test"}, &sinks);
  WS->ShowWindow(form);
  HWND hwnd = FindForm(L"close test");
  ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
  WS->ProcessMessages();
  CHECK_EQ(sinks.closes, 1);
  CHECK(::IsWindow(hwnd));
  ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  CHECK_EQ(sinks.closes, 2);
  CHECK(::IsWindow(hwnd));
  WS->DestroyWindow(form);
}

TEST_CASE("buttons: caption, click, Tab, Space and Enter; nothing escapes a handler") {
  Sinks formSink, start, stop, reset;
  ws::Window* form = WS->CreateForm({40, 40, 300, 200, "keyboard test"}, &formSink);
  ws::Window* b1 = WS->CreateButton(form, {10, 10, 75, 25, "\xC5\xA0tart", 0}, &start);
  WS->CreateButton(form, {10, 50, 75, 25, "Stop", 1}, &stop);
  WS->CreateButton(form, {10, 90, 75, 25, "Reset", 2}, &reset);
  // GetWindowInfo must give back the caption with the same bytes it was given, and the lookup
  // below finds the button through its wide-character caption.
  CHECK(WS->GetWindowInfo(b1).Caption == "\xC5\xA0tart");
  WS->ShowWindow(form);
  WS->ProcessMessages();
  HWND hwnd = FindForm(L"keyboard test");
  ::SetForegroundWindow(hwnd);
  ::SetActiveWindow(hwnd);
  WS->ProcessMessages();
  HWND hStart = ::FindWindowExW(hwnd, nullptr, L"BUTTON", L"\u0160tart");
  HWND hStop = ::FindWindowExW(hwnd, nullptr, L"BUTTON", L"Stop");
  HWND hReset = ::FindWindowExW(hwnd, nullptr, L"BUTTON", L"Reset");
  CHECK(hStart && hStop && hReset);
  CHECK_MSG(::GetFocus() == hStart, "the first button in tab order has no focus");
  CHECK(::SendMessageW(hStart, WM_GETFONT, 0, 0) != 0);

  // Posts a full key press, down then up, and pumps the loop. The up message's lParam has a repeat
  // count of 1 with the previous-state and transition bits set, as Windows sends for a release.
  const auto key = [&](HWND to, UINT vk) {
    ::PostMessageW(to, WM_KEYDOWN, vk, 1);
    ::PostMessageW(to, WM_KEYUP, vk, 0xC0000001);
    WS->ProcessMessages();
  };
  key(::GetFocus(), VK_TAB);
  CHECK_MSG(::GetFocus() == hStop, "Tab did not move to the second button");
  // Space and Enter both click the focused button, so Stop's count goes to 1 and then 2.
  key(::GetFocus(), VK_SPACE);
  CHECK_EQ(stop.clicks, 1);
  key(::GetFocus(), VK_RETURN);
  CHECK_EQ(stop.clicks, 2);
  // Two more Tabs from Stop pass Reset and wrap round to Start.
  key(::GetFocus(), VK_TAB);
  key(::GetFocus(), VK_TAB);
  CHECK_MSG(::GetFocus() == hStart, "Tab does not wrap round to the first button");
  ::SendMessageW(hReset, BM_CLICK, 0, 0);
  CHECK_EQ(reset.clicks, 1);
  CHECK_EQ(start.clicks, 0);

  ThrowingButton thrower;
  WS->CreateButton(form, {100, 10, 75, 25, "throws", 3}, &thrower);
  HWND hThrows = ::FindWindowExW(hwnd, nullptr, L"BUTTON", L"throws");
  ::SendMessageW(hThrows, BM_CLICK, 0, 0);
  ::SendMessageW(hThrows, BM_CLICK, 0, 0);
  CHECK_EQ(thrower.clicks, 2);
  WS->DestroyWindow(form);
}

TEST_CASE("images: the picture unscaled at the top left; Repaint shows it before returning") {
  Sinks sinks;
  PictureSink picture;
  picture.surface = WS->CreateSurface(100, 80);
  picture.surface->FillRect({0, 0, 50, 80}, kRed);
  picture.surface->FillRect({50, 0, 100, 80}, kBlue);
  picture.surface->Rectangle({0, 0, 100, 80}, kBlack, kBlue);
  ws::Window* form = WS->CreateForm({60, 60, 200, 150, "image test"}, &sinks);
  ws::Window* image = WS->CreateImage(form, {10, 20, 100, 80, "", -1}, &picture);
  WS->ShowWindow(form);
  WS->ProcessMessages();
  // Repaint must leave the picture on screen by the time it returns, so a GrabWindow straight
  // after it sees the picture.
  WS->Repaint(form);

  // The grab is the form's 200 by 150 client area, with the 100 by 80 image unscaled at (10, 20)
  // and button-face colour everywhere else.
  auto shown = WS->GrabWindow(form);
  CHECK_EQ(shown->Width(), 200);
  CHECK_EQ(shown->Height(), 150);
  const ws::Color face = ::GetSysColor(COLOR_BTNFACE);
  CheckPixels(
      *shown,
      [&](int x, int y) {
        return In({10, 20, 110, 100}, x, y) ? picture.surface->Pixel(x - 10, y - 20) : face;
      },
      "the form with its image");

  picture.surface->FillRect({0, 0, 100, 80}, kGreen);
  WS->Repaint(image);
  shown = WS->GrabWindow(form);
  CHECK_EQ(shown->Pixel(60, 60), kGreen);
  CHECK_EQ(shown->Pixel(10, 20), kGreen);
  CHECK_EQ(shown->Pixel(109, 99), kGreen);
  // (110, 100) is the first pixel past the image's bottom right corner, so it shows the form
  // background.
  CHECK_EQ(shown->Pixel(110, 100), face);

  picture.surface->FillRect({0, 0, 100, 80}, kRed);
  // Invalidate only marks the image as needing a repaint; the new picture appears after the loop
  // runs.
  WS->Invalidate(image);
  WS->ProcessMessages();
  shown = WS->GrabWindow(form);
  CHECK_EQ(shown->Pixel(60, 60), kRed);
  WS->DestroyWindow(image);
  WS->DestroyWindow(form);
}

// An icon file of square 32-bpp images, one per size.
std::string IconFile(const std::vector<int>& sizes) {
  std::string head, images;
  const auto le = [](std::string& s, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // The icon directory header is reserved 0, type 1 and the image count, each as a little-endian
  // 16-bit value.
  le(head, 0, 2), le(head, 1, 2), le(head, static_cast<std::uint32_t>(sizes.size()), 2);
  // Image data starts after the 6-byte header and one 16-byte entry per image, so five sizes give
  // an offset of 86.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(sizes.size());
  for (int n : sizes) {
    std::string img;
    // A 40-byte BITMAPINFOHEADER with the height doubled, because an icon image counts its colour
    // and mask rows together, followed by one plane, 32 bits per pixel and zeros for the rest.
    le(img, 40, 4), le(img, n, 4), le(img, 2 * n, 4), le(img, 1, 2), le(img, 32, 2);
    le(img, 0, 4), le(img, 0, 4), le(img, 0, 4), le(img, 0, 4), le(img, 0, 4), le(img, 0, 4);
    // n by n colour pixels, all with the same value.
    for (int i = 0; i < n * n; ++i) le(img, 0xFF0080FF, 4);
    // The AND mask has one bit per pixel and rows padded to 32 bits; for n = 24 that is 4 bytes
    // per row, 96 bytes in all.
    img.append(static_cast<size_t>(((n + 31) / 32) * 4 * n), '\0');
    // The directory entry holds width and height as one byte each, no palette and a reserved 0,
    // then planes, bit count, image size and offset.
    head += static_cast<char>(n), head += static_cast<char>(n), head += '\0', head += '\0';
    le(head, 1, 2), le(head, 32, 2), le(head, static_cast<std::uint32_t>(img.size()), 4), le(head, offset, 4);
    offset += static_cast<std::uint32_t>(img.size());
    images += img;
  }
  return head + images;
}

// GetIconInfo returns bitmaps that the caller must delete; the width is read from the colour
// bitmap, or from the mask when there is no colour bitmap.
int IconWidth(HICON icon) {
  ICONINFO ii{};
  if (!icon || !::GetIconInfo(icon, &ii)) return 0;
  BITMAP bm{};
  ::GetObjectW(ii.hbmColor ? ii.hbmColor : ii.hbmMask, sizeof bm, &bm);
  if (ii.hbmColor) ::DeleteObject(ii.hbmColor);
  if (ii.hbmMask) ::DeleteObject(ii.hbmMask);
  return bm.bmWidth;
}

TEST_CASE("forms: big and small icons picked from the application's icon file") {
  WS->SetApplicationIcon(IconFile({64, 48, 32, 24, 16}));
  Sinks sinks;
  ws::Window* form = WS->CreateForm({20, 20, 100, 60, "icon test"}, &sinks);
  HWND hwnd = FindForm(L"icon test");
  const auto big = reinterpret_cast<HICON>(::SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0));
  const auto small = reinterpret_cast<HICON>(::SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0));
  // From sizes 64 down to 16, the form must get icons whose widths equal the system's big and
  // small icon metrics.
  CHECK_EQ(IconWidth(big), ::GetSystemMetrics(SM_CXICON));
  CHECK_EQ(IconWidth(small), ::GetSystemMetrics(SM_CXSMICON));
  WS->DestroyWindow(form);
}

TEST_CASE("forms and controls give back their GDI objects") {
  const auto before = ws::win32::GdiObjects();
  // Few rounds: Wine waits about two seconds for each shown window to go.
  for (int i = 0; i < 3; ++i) {
    Sinks sinks;
    PictureSink picture;
    picture.surface = WS->CreateSurface(50, 50);
    ws::Window* form = WS->CreateForm({30, 30, 120, 120, "gdi test"}, &sinks);
    ws::Window* image = WS->CreateImage(form, {0, 0, 50, 50, "", -1}, &picture);
    ws::Window* button = WS->CreateButton(form, {0, 60, 50, 25, "b", 0}, &sinks);
    WS->ShowWindow(form);
    WS->ProcessMessages();
    // The grabbed surface is released at the end of each round together with the windows.
    auto grab = WS->GrabWindow(form);
    WS->DestroyWindow(button);
    WS->DestroyWindow(image);
    WS->DestroyWindow(form);
  }
  // Only the live count is compared, because objects may be created and freed any number of times
  // along the way.
  CHECK_EQ(ws::win32::GdiObjects().Live(), before.Live());
}

}  // namespace

// main owns the widget set for the whole run: Initialize comes before any test and Finalize after
// RunAll, with WS pointing at it in between. The name given to Initialize is the window title the
// timer test looks up.
int main() {
  auto widgetSet = ws::CreateWidgetSet();
  widgetSet->Initialize("backend_test");
  WS = widgetSet.get();
  const int rc = check::RunAll();
  widgetSet->Finalize();
  return rc;
}
