// The real Tandrel on a real X server (Xvfb, no window manager: the frame is
// the client area), looked at and driven from outside as a user would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>
#include <thread>

#include "../common/designed_windows.h"
#include "pixel_check.h"
#include "process.h"
#include "x11.h"

using namespace std::chrono_literals;
using namespace testsupport;

namespace {

constexpr int kLeft = designed::kRace.Left, kTop = designed::kRace.Top;
constexpr int kClientWidth = designed::kRace.ClientWidth, kClientHeight = designed::kRace.ClientHeight;
// The drawing area in client coordinates, and its size.
constexpr int kImageX = designed::kRace.Image.Left, kImageY = designed::kRace.Image.Top;
constexpr int kImageWidth = designed::kRace.Image.Width, kImageHeight = designed::kRace.Image.Height;
// The middle of the "Štart" button.
constexpr int kStartX = designed::kRaceButton.Left + designed::kRaceButton.Width / 2;
constexpr int kStartY = designed::kRaceButton.Top + designed::kRaceButton.Height / 2;

constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0xFF0000, kBlue = 0x0000FF;

std::string TandrelPath() { return TANDREL_PATH; }

// Tandrel as started from a desktop: on $DISPLAY, through xcb.
class Tandrel : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string problem = HoldDisplay();
    ASSERT_TRUE(problem.empty()) << problem;
    process_.emplace(Process::Start(TandrelPath(), {}, {"QT_QPA_PLATFORM"}));
    const auto id = WaitForWindow("Form1", 20s, process_->Pid());
    ASSERT_TRUE(id) << "no visible window \"Form1\" appeared; the program: " << process_->Stderr();
    window_ = *id;
    // Shown is not yet painted: wait for the white drawing area and the form around it.
    const bool painted = WaitUntil(
        [&] {
          const Image client = Client();
          return client.At(kImageX + 300, kImageY + 200) == kWhite && client.At(2, 2) != kBlack;
        },
        10s);
    ASSERT_TRUE(painted) << "the window was never painted";
  }

  void TearDown() override {
    if (process_) process_->Kill();
  }

  Image Client() const { return GrabScreen({kLeft, kTop, kClientWidth, kClientHeight}); }
  Image DrawingArea() const {
    return GrabScreen({kLeft + kImageX, kTop + kImageY, kImageWidth, kImageHeight});
  }

  std::optional<Process> process_;
  WindowId window_ = 0;
};

TEST_F(Tandrel, WindowHasItsPlaceSizeAndCaption) {
  const auto g = GetGeometry(window_);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->X, kLeft);
  EXPECT_EQ(g->Y, kTop);
  EXPECT_EQ(g->Width, kClientWidth);
  EXPECT_EQ(g->Height, kClientHeight);
  EXPECT_TRUE(g->Viewable);
}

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
  for (int y = 0; y < kClientHeight; ++y) {
    for (int x = 0; x < kClientWidth; ++x) {
      const bool margin = x < 8 || y < 8 || x >= 632;
      const bool strip = y >= 274 && y <= 279;
      if (margin || strip) check.Expect(x, y, face, "form background");
    }
  }
}

TEST_F(Tandrel, CloseRequestEndsTheProgramWithExitCode0) {
  ASSERT_TRUE(SendCloseRequest(window_)) << "the window does not take WM_DELETE_WINDOW";
  const ExitStatus status = process_->Wait(20s);
  EXPECT_TRUE(status.Exited && status.Code == 0) << status.Describe() << "\n" << process_->Stderr();
}

// How the user starts a race on the focused "Štart" button.
struct RaceStart {
  const char* name;
  std::vector<std::string> keys;  // empty: a mouse click on the button
  friend void PrintTo(const RaceStart& r, std::ostream* os) { *os << r.name; }
};

class TandrelRace : public Tandrel, public ::testing::WithParamInterface<RaceStart> {};

TEST_P(TandrelRace, RunsARaceToTheResultText) {
  if (GetParam().keys.empty()) {
    Click(kLeft + kStartX, kTop + kStartY);
  } else {
    Focus(window_);
    PressKeys(GetParam().keys);
  }
  // The result text comes above the carts, where nothing else is drawn.
  const auto textShown = [&](const Image& img) {
    for (int y = 18; y <= 34; ++y)
      for (int x = 51; x < 400; ++x)
        if (img.At(x, y) == kBlack) return true;
    return false;
  };
  Image img;
  const bool finished = WaitUntil(
      [&] {
        img = DrawingArea();
        return textShown(img);
      },
      30s, 200ms);
  ASSERT_TRUE(finished) << "no result text appeared";
  // The carts have left the start: white where the boards stood, red further on.
  PixelCheck check(img, std::string("race_") + GetParam().name);
  for (int b : {50, 100}) {
    for (int x = 51; x <= 59; ++x)
      for (int y = b - 9; y <= b - 2; ++y) check.Expect(x, y, kWhite, "where the board stood");
    bool red = false;
    for (int x = 150; x < 400 && !red; ++x) red = img.At(x, b - 5) == kRed;
    if (!red) check.Fail(150, b - 5, "no board on its row past the start");
  }
}

INSTANTIATE_TEST_SUITE_P(Input, TandrelRace,
                         ::testing::Values(RaceStart{"TabSpace", {"Tab", "space"}},
                                           RaceStart{"TabReturn", {"Tab", "Return"}},
                                           RaceStart{"KeypadEnter", {"KP_Enter"}},
                                           RaceStart{"MouseClick", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The race runs inside the click: input that comes meanwhile waits for it.
class TandrelQueue : public Tandrel {
 protected:
  void ClickStart() { Click(kLeft + kStartX, kTop + kStartY); }
  bool TextShown() const {
    const Image img = DrawingArea();
    for (int y = 18; y <= 34; ++y)
      for (int x = 51; x < 400; ++x)
        if (img.At(x, y) == kBlack) return true;
    return false;
  }
  // The boards' rear ends, from their first red pixel on the board rows; -1 when none.
  static int Board(const Image& img, int b) {
    for (int x = 0; x < kImageWidth; ++x)
      if (img.At(x, b - 5) == kRed) return x - 1;
    return -1;
  }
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

TEST_F(TandrelQueue, SecondClickDuringARaceRunsASecondRaceAfterIt) {
  ClickStart();
  ClickStart();
  // The first race runs to its end (the leading cart near the finish line)...
  ASSERT_TRUE(WaitUntil([&] { return ACartBeyond(250); }, 20s, 10ms))
      << "the first race never neared the finish";
  // ...then the queued click starts the second from the start line. Whether
  // the first result reached the screen before that depends on which the
  // loop takes first, the paint or the click; neither is promised.
  ASSERT_TRUE(WaitUntil([&] { return CartsNearTheStart(); }, 10s, 5ms)) << "no second race";
  EXPECT_TRUE(WaitUntil([&] { return TextShown(); }, 20s, 20ms)) << "the second race gave no result";
}

TEST_F(TandrelQueue, ClosingDuringARaceEndsTheProgramOnceTheRaceIsOver) {
  const auto clicked = std::chrono::steady_clock::now();
  ClickStart();
  ASSERT_TRUE(WaitUntil([&] { return CartsPartWay(); }, 20s, 20ms));
  ASSERT_TRUE(SendCloseRequest(window_));
  const ExitStatus status = process_->Wait(30s);
  EXPECT_TRUE(status.Exited && status.Code == 0) << status.Describe() << "\n" << process_->Stderr();
  // The shortest race sleeps 126 x 20 ms before the close is looked at.
  EXPECT_GE(std::chrono::steady_clock::now() - clicked, 2520ms);
}

// Another window (a menu, a notification) lies over the drawing area for a
// moment during a race and goes: the uncovered part shows the race again
// within a step, not what lay over it until the race ends.
TEST_F(TandrelQueue, AnAreaUncoveredDuringARaceShowsTheRaceAgain) {
  constexpr std::uint32_t kGreen = 0x00FF00;  // in no frame of the race
  ClickStart();
  // Early in the race, so that most of it lies ahead.
  ASSERT_TRUE(WaitUntil(
      [&] {
        const Image img = DrawingArea();
        return Board(img, 50) > 50 && Board(img, 100) > 50;
      },
      20s, 5ms));
  {
    const CoveringWindow other({kLeft + kImageX + 150, kTop + kImageY + 30, 400, 200}, kGreen);
    std::this_thread::sleep_for(100ms);
  }
  Image img;
  const auto green = [&] {
    for (int y = 0; y < kImageHeight; ++y)
      for (int x = 0; x < kImageWidth; ++x)
        if (img.At(x, y) == kGreen) return true;
    return false;
  };
  const bool uncovered = WaitUntil(
      [&] {
        img = DrawingArea();
        return !green();
      },
      10s, 5ms);
  ASSERT_TRUE(uncovered) << "what lay over the drawing area is still there";
  bool text = false;
  for (int y = 18; y <= 34 && !text; ++y)
    for (int x = 51; x < 400 && !text; ++x) text = img.At(x, y) == kBlack;
  EXPECT_FALSE(text) << "the uncovered part was shown again only once the race had ended";
}

// No X server to talk to: a clear message and the exit code of an unhandled
// exception, not an abort.
TEST(TandrelWithoutDisplay, ExitsWith217AndSaysWhy) {
  std::string display;
  for (int n = 1999; n < 2100 && display.empty(); ++n)
    if (access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) != 0)
      display = ":" + std::to_string(n);
  Process p = Process::Start(TandrelPath(), {}, {"DISPLAY=" + display, "QT_QPA_PLATFORM", "WAYLAND_DISPLAY"});
  const ExitStatus status = p.Wait(20s);
  EXPECT_TRUE(status.Exited) << status.Describe();
  EXPECT_EQ(status.Code, 217);
  EXPECT_NE(p.Stderr().find("cannot open display"), std::string::npos) << p.Stderr();
  EXPECT_NE(p.Stderr().find(display), std::string::npos) << p.Stderr();
}

}  // namespace
