// The real Tandrel on a real X server (Xvfb, no window manager), looked at
// and driven from outside as a user would: the Linux program, or the
// Windows executable under Wine (see program_window.h).
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>
#include <thread>

#include "../common/designed_windows.h"
#include "pixel_check.h"
#include "program_window.h"

using namespace std::chrono_literals;
using namespace testsupport;

namespace {

using e2e::Box;
using e2e::CountPixels;

constexpr designed::MainWindow kDesign = designed::kRace;
// The drawing area in client coordinates, and its size.
constexpr int kImageX = kDesign.Image.Left, kImageY = kDesign.Image.Top;
constexpr int kImageWidth = kDesign.Image.Width, kImageHeight = kDesign.Image.Height;
constexpr Box kDrawingArea{kImageX, kImageY, kImageX + kImageWidth, kImageY + kImageHeight};
// The middle of the "Štart" button.
constexpr int kStartX = designed::kRaceButton.Left + designed::kRaceButton.Width / 2;
constexpr int kStartY = designed::kRaceButton.Top + designed::kRaceButton.Height / 2;

constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0xFF0000, kBlue = 0x0000FF;

// Where the result text comes, in the drawing area: above the carts, where nothing else is drawn.
constexpr Box kVerdict{51, 18, 400, 35};
bool Dark(std::uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 200; }
bool TextIn(const Image& area) { return CountPixels(area, kVerdict, Dark) > 20; }

// The boards' rear ends, from their first red pixel on the board rows; -1 when none.
int Board(const Image& area, int b) {
  for (int x = 0; x < kImageWidth; ++x)
    if (area.At(x, b - 5) == kRed) return x - 1;
  return -1;
}

class Tandrel : public e2e::ProgramWindow {
 protected:
  void SetUp() override {
    // Shown is not yet painted: wait for the white drawing area and the form around it.
    Launch("Tandrel", kDesign, [](const Image& client) {
      return client.At(kImageX + 300, kImageY + 200) == kWhite && client.At(2, 2) != kBlack;
    });
  }
  Image DrawingArea() const { return ClientPart(kDrawingArea); }
  void ClickStart() const { ClickClient(kStartX, kStartY); }
  bool ACartBeyond(int x) const {
    const Image img = DrawingArea();
    return Board(img, 50) >= x || Board(img, 100) >= x;
  }
  bool CartsNearTheStart() const {
    const Image img = DrawingArea();
    const int upper = Board(img, 50), lower = Board(img, 100);
    return upper >= 50 && upper < 150 && lower >= 50 && lower < 150;
  }
  // Some frame with both carts part-way between the lines.
  bool CartsPartWay() const {
    const Image img = DrawingArea();
    for (int b : {50, 100}) {
      bool red = false;
      for (int x = 160; x < 390 && !red; ++x) red = img.At(x, b - 5) == kRed;
      if (!red || img.At(55, b - 5) == kRed) return false;
    }
    return true;
  }
};

TEST_F(Tandrel, WindowHasItsPlaceSizeAndCaption) { ExpectPlacedAsDesigned(); }

TEST_F(Tandrel, ShowsTheStartScene) {
  const Image img = DrawingArea();
  PixelCheck check(img, "start_scene");
  const std::set<std::uint32_t> palette{kWhite, kBlack, kRed, kBlue};
  const auto inFigure = [](int x, int y) {
    for (int b : {50, 100})
      if (x >= 50 && x <= 149 && y >= b - 15 && y <= b + 14) return true;
    return false;
  };
  for (int y = 0; y < kImageHeight; ++y) {
    for (int x = 0; x < kImageWidth; ++x) {
      // Four colours only: nothing smoothed, no text.
      if (!palette.count(img.At(x, y))) check.Fail(x, y, "colour " + Hex(img.At(x, y)) + " not in the scene");
      if (x == 50 || x == 400)
        check.Expect(x, y, kBlack, "start/finish line");
      else if (!inFigure(x, y))
        check.Expect(x, y, kWhite, "background");
    }
  }

  for (int b : {50, 100}) {
    // The board where no wheel covers it: columns outside the wheel boxes.
    for (int x = 50; x <= 149; ++x) {
      if ((x >= 60 && x <= 89) || (x >= 110 && x <= 139)) continue;
      for (int y = b - 15; y <= b + 14; ++y) {
        const bool board = y >= b - 10 && y <= b - 1;
        const bool outline = x == 50 || x == 149 || y == b - 10 || y == b - 1;
        if (x == 50) continue;  // the start line
        check.Expect(x, y, !board ? kWhite : outline ? kBlack : kRed, board ? "board" : "beside the board");
      }
    }
    for (int cx : {75, 125}) {
      // Inscribed in columns cx-15..cx+14, rows b-15..b+14: touching every side there...
      for (int d : {-1, 0}) {
        check.Expect(cx + d, b - 15, kBlack, "wheel outline, top");
        check.Expect(cx + d, b + 14, kBlack, "wheel outline, bottom");
        check.Expect(cx - 15, b + d, kBlack, "wheel outline, left");
        check.Expect(cx + 14, b + d, kBlack, "wheel outline, right");
      }
      // ...round, not square...
      check.Expect(cx - 15, b + 14, kWhite, "outside the wheel, lower left");
      check.Expect(cx + 14, b + 14, kWhite, "outside the wheel, lower right");
      check.Expect(cx, b, kBlue, "wheel centre");
      check.Expect(cx - 13, b, kBlue, "inside the wheel, left");
      check.Expect(cx + 13, b, kBlue, "inside the wheel, right");
      check.Expect(cx, b - 12, kBlue, "inside the wheel, top");
      check.Expect(cx, b + 12, kBlue, "inside the wheel, bottom");
      for (int y = b - 15; y <= b + 14; ++y) {
        for (int x = cx - 15; x <= cx + 14; ++x) {
          if (img.At(x, y) != kBlue) continue;
          // ...blue in mirror symmetry about the centre, and walled in by a black outline.
          const int mx = 2 * cx - 1 - x, my = 2 * b - 1 - y;
          if (img.At(mx, y) != kBlue || img.At(x, my) != kBlue) check.Fail(x, y, "wheel not symmetric");
          for (auto [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
            const std::uint32_t n = img.At(nx, ny);
            if (n != kBlue && n != kBlack)
              check.Fail(nx, ny, "wheel inside touches " + Hex(n) + " without outline");
          }
        }
      }
    }
  }
}

TEST_F(Tandrel, FormBackgroundShowsBetweenAndBesideTheControls) {
  const Image img = Client();
  const std::uint32_t face = img.At(0, 0);
  EXPECT_NE(face, kWhite);
  EXPECT_NE(face, kBlack);
  PixelCheck check(img, "form_background");
  for (int y = 0; y < kDesign.ClientHeight; ++y) {
    for (int x = 0; x < kDesign.ClientWidth; ++x) {
      const bool margin = x < 8 || y < 8 || x >= 632;
      const bool strip = y >= 274 && y <= 279;
      if (margin || strip) check.Expect(x, y, face, "form background");
    }
  }
}

TEST_F(Tandrel, CloseRequestEndsTheProgramWithExitCode0) { CloseAndExpectExitCodeZero(); }

// How the user starts a race on the focused "Štart" button.
struct RaceStart {
  const char* name;
  std::vector<std::string> keys;  // empty: a mouse click on the button
  friend void PrintTo(const RaceStart& r, std::ostream* os) { *os << r.name; }
};

class TandrelRace : public Tandrel, public ::testing::WithParamInterface<RaceStart> {};

TEST_P(TandrelRace, RunsARaceToTheResultText) {
  ASSERT_FALSE(TextIn(DrawingArea())) << "text before the race";
  if (GetParam().keys.empty()) {
    ClickStart();
  } else {
    Focus(window_);
    PressKeys(GetParam().keys);
  }
  Image img;
  const bool finished = WaitUntil(
      [&] {
        img = DrawingArea();
        return TextIn(img);
      },
      60s, 200ms);
  ASSERT_TRUE(finished) << "no result text appeared";
  // The last frame: the carts have left the start (white where the boards
  // stood), and the winner's board reaches the finish line.
  PixelCheck check(img, std::string("race_") + GetParam().name);
  for (int b : {50, 100}) {
    for (int x = 51; x <= 59; ++x)
      for (int y = b - 9; y <= b - 2; ++y) check.Expect(x, y, kWhite, "where the board stood");
    bool red = false;
    for (int x = 150; x < 400 && !red; ++x) red = img.At(x, b - 5) == kRed;
    if (!red) check.Fail(150, b - 5, "no board on its row past the start");
  }
  if (img.At(350, 45) != kRed && img.At(350, 95) != kRed) check.Fail(350, 45, "no cart at the finish");
  // Start and finish lines over the full height.
  for (int y : {0, 60, 200, 265}) {
    check.Expect(50, y, kBlack, "start line");
    check.Expect(400, y, kBlack, "finish line");
  }
}

INSTANTIATE_TEST_SUITE_P(Input, TandrelRace,
                         ::testing::Values(RaceStart{"TabSpace", {"Tab", "space"}},
                                           RaceStart{"TabReturn", {"Tab", "Return"}},
                                           RaceStart{"KeypadEnter", {"KP_Enter"}},
                                           RaceStart{"MouseClick", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The race runs inside the click: input that comes meanwhile waits for it.
TEST_F(Tandrel, SecondClickDuringARaceRunsASecondRaceAfterIt) {
  ClickStart();
  ClickStart();
  // The first race runs to its end (the leading cart near the finish line)...
  ASSERT_TRUE(WaitUntil([&] { return ACartBeyond(250); }, 30s, 10ms))
      << "the first race never neared the finish";
  // ...then the queued click starts the second from the start line. Whether
  // the first result reached the screen before that depends on which the
  // loop takes first, the paint or the click; neither is promised.
  ASSERT_TRUE(WaitUntil([&] { return CartsNearTheStart(); }, 10s, 5ms)) << "no second race";
  EXPECT_TRUE(WaitUntil([&] { return TextIn(DrawingArea()); }, 30s, 20ms))
      << "the second race gave no result";
}

TEST_F(Tandrel, ClosingDuringARaceEndsTheProgramOnceTheRaceIsOver) {
  const auto clicked = std::chrono::steady_clock::now();
  ClickStart();
  ASSERT_TRUE(WaitUntil([&] { return CartsPartWay(); }, 30s, 20ms));
  CloseAndExpectExitCodeZero();
  // The shortest race sleeps 126 x 20 ms before the close is looked at.
  EXPECT_GE(std::chrono::steady_clock::now() - clicked, 2520ms);
}

// Another window (a menu, a notification) lies over the drawing area for a
// moment during a race and goes: the uncovered part shows the race again
// within a step, not what lay over it until the race ends.
TEST_F(Tandrel, AnAreaUncoveredDuringARaceShowsTheRaceAgain) {
  constexpr std::uint32_t kGreen = 0x00FF00;  // in no frame of the race
  ClickStart();
  // Early in the race, so that most of it lies ahead.
  ASSERT_TRUE(WaitUntil(
      [&] {
        const Image img = DrawingArea();
        return Board(img, 50) > 50 && Board(img, 100) > 50;
      },
      30s, 5ms))
      << "the race did not start";
  {
    const CoveringWindow other({geometry_.X + kImageX + 150, geometry_.Y + kImageY + 30, 400, 200}, kGreen);
    std::this_thread::sleep_for(100ms);
  }
  Image img;
  const bool uncovered = WaitUntil(
      [&] {
        img = DrawingArea();
        return CountPixels(img, {0, 0, kImageWidth, kImageHeight},
                           [](std::uint32_t p) { return p == kGreen; }) == 0;
      },
      20s, 5ms);
  ASSERT_TRUE(uncovered) << "what lay over the drawing area is still there";
  EXPECT_EQ(CountPixels(img, kVerdict, [](std::uint32_t p) { return p == kBlack; }), 0)
      << "the uncovered part was shown again only once the race had ended";
  if (HasFailure()) Save(img, "uncovered");
}

// No X server to talk to: a clear message and the exit code of an unhandled
// exception, not an abort. (Under Wine, Wine itself meets the missing display.)
TEST(NativeTandrelWithoutDisplay, ExitsWith217AndSaysWhy) {
  std::string display;
  for (int n = 1999; n < 2100 && display.empty(); ++n)
    if (access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) != 0)
      display = ":" + std::to_string(n);
  Process p = Process::Start(TANDREL_PATH, {}, {"DISPLAY=" + display, "QT_QPA_PLATFORM", "WAYLAND_DISPLAY"});
  const ExitStatus status = p.Wait(20s);
  EXPECT_TRUE(status.Exited) << status.Describe();
  EXPECT_EQ(status.Code, 217);
  EXPECT_NE(p.Stderr().find("cannot open display"), std::string::npos) << p.Stderr();
  EXPECT_NE(p.Stderr().find(display), std::string::npos) << p.Stderr();
}

}  // namespace
