// The Windows executables as a user meets them: run under Wine on the X
// display, their windows found by name, their pixels read off the screen,
// their buttons clicked with the mouse. Built once for each architecture:
// WINE_ARCH names it, EXE_DIR holds its programs, WINE_RUN runs them in its
// prefix WINE_PREFIX.
//
// Under a bare X server (no window manager) Wine maps each top-level window
// as its client area alone: nobody draws a title bar or frame. So the X
// window found as "Form1" is exactly the client area, and it stands where
// Windows puts the client area: the outer corner at the layout's Left and
// Top, moved right and down by the frame and the title bar.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "process.h"
#include "x11.h"

namespace {

using namespace std::chrono_literals;
using testsupport::Image;
using testsupport::WindowGeometry;

constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0xFF0000, kBlue = 0x0000FF;
constexpr std::uint32_t kPaleGreen = 0xC0DCC0;  // RGB 192, 220, 192

std::string ExePath(const std::string& name) { return std::string(EXE_DIR) + "/" + name + ".exe"; }

// What the runner exits with where this kernel cannot execute the architecture's loader.
constexpr int kSkipStatus = 77;

struct Box {
  int Left, Top, Right, Bottom;  // right and bottom excluded
  bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
};

// One run of a Windows program under Wine with its main window on screen.
class WineProgram : public ::testing::Test {
 protected:
  void Launch(const std::string& name, int width, int height) {
    // Tried, not assumed: the runner asks the loader its version first.
    const auto probe = testsupport::RunCommand({"bash", WINE_RUN, WINE_ARCH, WINE_PREFIX, "--version"}, 60s);
    if (probe.Status.Exited && probe.Status.Code == kSkipStatus) GTEST_SKIP() << probe.Out;
    ASSERT_TRUE(probe.Ok()) << WINE_ARCH << " Wine does not run: " << probe.Status.Describe() << "\n"
                            << probe.Out << probe.Err;
    ASSERT_EQ(testsupport::DisplayProblem(), "");
    process_.emplace(testsupport::Process::Start(BASH, {WINE_RUN, WINE_ARCH, WINE_PREFIX, ExePath(name)}));
    const auto id = testsupport::WaitForWindow("Form1", 60s);
    ASSERT_TRUE(id) << name << " showed no window \"Form1\"; stderr: " << process_->Stderr();
    window_ = *id;
    // Wine maps the window first and moves it into place right after.
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
          const auto g = testsupport::GetGeometry(window_);
          return g && g->Viewable && g->Width == width && g->Height == height && g->X > 0;
        },
        20s))
        << "the window never got its client size " << width << " x " << height;
    geometry_ = *testsupport::GetGeometry(window_);
    // Wine paints the controls after the window is in place, later still on
    // a busy machine: look only once the screen has stopped changing.
    Image last = Client();
    testsupport::WaitUntil(
        [&] {
          Image now = Client();
          const bool steady = now == last;
          last = std::move(now);
          return steady;
        },
        20s, 250ms);
  }

  // The client area as the screen shows it now.
  Image Client() const {
    return testsupport::GrabScreen({geometry_.X, geometry_.Y, geometry_.Width, geometry_.Height});
  }

  // Part of the client area, in client coordinates.
  Image ClientPart(const Box& b) const {
    return testsupport::GrabScreen(
        {geometry_.X + b.Left, geometry_.Y + b.Top, b.Right - b.Left, b.Bottom - b.Top});
  }

  void ClickClient(int x, int y) const { testsupport::Click(geometry_.X + x, geometry_.Y + y); }

  void CloseAndExpectExitCodeZero() {
    ASSERT_TRUE(testsupport::SendCloseRequest(window_));
    const testsupport::ExitStatus status = process_->Wait(60s);
    EXPECT_TRUE(status.Exited && status.Code == 0) << status.Describe();
  }

  void Save(const Image& image, const std::string& what) const {
    const std::string path = std::string(::testing::TempDir()) + "/" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + what +
                             ".ppm";
    image.SavePpm(path);
    std::printf("picture saved to %s\n", path.c_str());
  }

  std::optional<testsupport::Process> process_;
  testsupport::WindowId window_ = 0;
  WindowGeometry geometry_;
};

int CountPixels(const Image& image, const Box& b, const std::function<bool(std::uint32_t)>& test) {
  int n = 0;
  for (int y = b.Top; y < b.Bottom; ++y)
    for (int x = b.Left; x < b.Right; ++x) n += test(image.At(x, y));
  return n;
}

// ---------------------------------------------------------------------------
// Tandrel: client 636 x 361, outer corner at (258, 173), the picture at client (8, 8).
constexpr int kRaceLeft = 258, kRaceTop = 173, kRaceWidth = 636, kRaceHeight = 361;
constexpr int kPicX = 8, kPicY = 8, kPicW = 624, kPicH = 266;

class TandrelTest : public WineProgram {
 protected:
  void SetUp() override { Launch("Tandrel", kRaceWidth, kRaceHeight); }
};

TEST_F(TandrelTest, WindowIsTheClientAreaBelowAndRightOfTheOuterCorner) {
  EXPECT_EQ(geometry_.Width, kRaceWidth);
  EXPECT_EQ(geometry_.Height, kRaceHeight);
  // A frame and a title bar lie between the outer corner and the client area.
  EXPECT_GT(geometry_.X, kRaceLeft);
  EXPECT_LE(geometry_.X, kRaceLeft + 16);
  EXPECT_GT(geometry_.Y, kRaceTop + 10);
  EXPECT_LE(geometry_.Y, kRaceTop + 64);
}

TEST_F(TandrelTest, StartSceneShowsLinesAndBothCartsOnWhite) {
  const Image pic = ClientPart({kPicX, kPicY, kPicX + kPicW, kPicY + kPicH});
  // Everything but the wheels, whose outline pixels are the system's to choose.
  struct Cart {
    int A, B;
  };
  const Cart carts[] = {{50, 50}, {50, 100}};
  int wrong = 0;
  for (int y = 0; y < kPicH; ++y)
    for (int x = 0; x < kPicW; ++x) {
      std::uint32_t want = (x == 50 || x == 400) ? kBlack : kWhite;
      bool wheel = false;
      for (const Cart& c : carts) {
        const Box board{c.A, c.B - 10, c.A + 100, c.B};
        if (board.Contains(x, y))
          want = (x == board.Left || x == board.Right - 1 || y == board.Top || y == board.Bottom - 1) ? kBlack
                                                                                                      : kRed;
        for (int centre : {c.A + 25, c.A + 75})
          wheel |= Box{centre - 15, c.B - 15, centre + 15, c.B + 15}.Contains(x, y);
      }
      if (!wheel && pic.At(x, y) != want && wrong++ < 5)
        ADD_FAILURE() << "picture pixel (" << x << ", " << y << ") is " << std::hex << pic.At(x, y)
                      << ", expected " << want;
    }
  struct Probe {
    int x, y;
    std::uint32_t rgb;
  };
  // Wheel centres in blue; each wheel's top and bottom row in the black outline.
  const Probe probes[] = {{75, 50, kBlue},  {125, 50, kBlue},  {75, 100, kBlue}, {125, 100, kBlue},
                          {75, 35, kBlack}, {125, 64, kBlack}, {75, 85, kBlack}, {125, 114, kBlack},
                          {62, 50, kBlue},  {88, 50, kBlue},   {125, 88, kBlue}, {125, 112, kBlue}};
  for (const Probe& p : probes) EXPECT_EQ(pic.At(p.x, p.y), p.rgb) << "at (" << p.x << ", " << p.y << ")";
  if (HasFailure()) Save(pic, "picture");

  // The form's own background around the controls: one colour, not the picture's white.
  const Image client = Client();
  const std::uint32_t face = client.At(2, 2);
  EXPECT_NE(face, kWhite);
  EXPECT_EQ(CountPixels(client, {0, 0, kRaceWidth, 8}, [&](std::uint32_t p) { return p != face; }), 0);
  EXPECT_EQ(CountPixels(client, {8, 274, 632, 280}, [&](std::uint32_t p) { return p != face; }), 0);
  EXPECT_EQ(
      CountPixels(client, {632, 0, kRaceWidth, kRaceHeight}, [&](std::uint32_t p) { return p != face; }), 0);
}

TEST_F(TandrelTest, ClickOnStartRunsARaceToAVerdict) {
  // Picture coordinates: the text's top left is (55, 20); the wheels begin at row 35.
  const Box verdict{55, 20, 260, 35};
  const Box verdictOnClient{kPicX + verdict.Left, kPicY + verdict.Top, kPicX + verdict.Right,
                            kPicY + verdict.Bottom};
  const auto dark = [](std::uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 200; };
  ASSERT_EQ(CountPixels(ClientPart(verdictOnClient), {0, 0, 205, 15}, dark), 0) << "text before the race";

  ClickClient(320, 320);  // the middle of "Štart"
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        return CountPixels(ClientPart(verdictOnClient), {0, 0, 205, 15}, dark) > 20;
      },
      60s))
      << "no verdict text appeared";

  const Image pic = ClientPart({kPicX, kPicY, kPicX + kPicW, kPicY + kPicH});
  // The last frame: the carts have left the start (their old boards are white
  // now), and the winner's board reaches the finish line at x = 400 or 401.
  EXPECT_EQ(pic.At(100, 45), kWhite);
  EXPECT_EQ(pic.At(100, 95), kWhite);
  EXPECT_TRUE(pic.At(350, 45) == kRed || pic.At(350, 95) == kRed) << "no cart at the finish";
  // Start and finish lines over the full height.
  for (int y : {0, 60, 200, 265}) {
    EXPECT_EQ(pic.At(50, y), kBlack);
    EXPECT_EQ(pic.At(400, y), kBlack);
  }
  if (HasFailure()) Save(pic, "after-race");
}

// Another window lies over the picture for a moment during a race and goes:
// the uncovered part shows the race again while it runs, not what lay over it.
TEST_F(TandrelTest, AnAreaUncoveredDuringARaceShowsTheRaceAgain) {
  constexpr std::uint32_t kGreen = 0x00FF00;  // in no frame of the race
  const Box picture{kPicX, kPicY, kPicX + kPicW, kPicY + kPicH};
  const auto boardAt = [](const Image& pic, int b) {
    for (int x = 0; x < kPicW; ++x)
      if (pic.At(x, b - 5) == kRed) return x - 1;
    return -1;
  };
  ClickClient(320, 320);
  // Early in the race, so that most of it lies ahead.
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        const Image pic = ClientPart(picture);
        return boardAt(pic, 50) > 50 && boardAt(pic, 100) > 50;
      },
      60s, 5ms))
      << "the race did not start";
  {
    const testsupport::CoveringWindow other({geometry_.X + kPicX + 150, geometry_.Y + kPicY + 30, 400, 200},
                                            kGreen);
    std::this_thread::sleep_for(100ms);
  }
  Image pic;
  const bool uncovered = testsupport::WaitUntil(
      [&] {
        pic = ClientPart(picture);
        return CountPixels(pic, {0, 0, kPicW, kPicH}, [&](std::uint32_t p) { return p == kGreen; }) == 0;
      },
      20s, 5ms);
  ASSERT_TRUE(uncovered) << "what lay over the picture is still there";
  const auto dark = [](std::uint32_t p) { return p == kBlack; };
  EXPECT_EQ(CountPixels(pic, {51, 18, 400, 35}, dark), 0)
      << "the uncovered part was shown again only once the race had ended";
  if (HasFailure()) Save(pic, "uncovered");
}

TEST_F(TandrelTest, ClosingTheWindowEndsTheProcessWithCodeZero) { CloseAndExpectExitCodeZero(); }

// ---------------------------------------------------------------------------
// Omvira: client 731 x 629, the garden 607 x 592 at client (17, 16).
constexpr int kGardenWidth = 731, kGardenHeight = 629;
const Box kGarden{17, 16, 17 + 607, 16 + 592};
constexpr int kButtonX = 640 + 37;
constexpr int kStartY = 24 + 12, kStopY = 64 + 12, kResetY = 104 + 12;

class OmviraTest : public WineProgram {
 protected:
  void SetUp() override { Launch("Omvira", kGardenWidth, kGardenHeight); }

  Image Garden() const { return ClientPart(kGarden); }
  static int Flowers(const Image& garden) {
    return CountPixels(garden, {0, 0, garden.Width(), garden.Height()},
                       [](std::uint32_t p) { return p != kPaleGreen; });
  }
};

TEST_F(OmviraTest, OpensOnAPaleGreenGardenBesideThreeButtons) {
  EXPECT_EQ(geometry_.Width, kGardenWidth);
  EXPECT_EQ(geometry_.Height, kGardenHeight);
  const Image client = Client();
  const Image garden = Garden();
  EXPECT_EQ(Flowers(garden), 0);
  if (HasFailure()) Save(garden, "garden");
  // Just outside the garden lies the form's background.
  EXPECT_NE(client.At(16, 100), kPaleGreen);
  EXPECT_NE(client.At(624, 100), kPaleGreen);
  EXPECT_NE(client.At(100, 15), kPaleGreen);
  EXPECT_NE(client.At(100, 608), kPaleGreen);
  // Each button shows a caption: its face is not one flat colour.
  const auto captionPixels = [](const Image& shown, int top) {
    const std::uint32_t face = shown.At(640 + 3, top + 3);
    return CountPixels(shown, {640 + 4, top + 4, 640 + 71, top + 21},
                       [&](std::uint32_t p) { return p != face; });
  };
  Image shown = client;
  testsupport::WaitUntil(
      [&] {
        shown = Client();
        for (int top : {24, 64, 104})
          if (captionPixels(shown, top) <= 10) return false;
        return true;
      },
      20s);
  for (int top : {24, 64, 104}) EXPECT_GT(captionPixels(shown, top), 10) << "button at row " << top;
}

TEST_F(OmviraTest, StartGrowsFlowersStopFreezesResetClears) {
  ClickClient(kButtonX, kStartY);
  int grown = 0;
  ASSERT_TRUE(testsupport::WaitUntil([&] { return (grown = Flowers(Garden())) > 20000; }, 60s))
      << "flowers did not grow; " << grown << " pixels changed";
  // Yellow centres among them.
  EXPECT_GT(CountPixels(Garden(), {0, 0, 607, 592}, [](std::uint32_t p) { return p == 0xFFFF00; }), 1000);

  ClickClient(kButtonX, kStopY);
  Image before;
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        before = Garden();
        std::this_thread::sleep_for(500ms);
        return Garden() == before;
      },
      30s))
      << "the garden kept changing after Stop";
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(Garden() == before) << "a flower grew after Stop";

  ClickClient(kButtonX, kResetY);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Flowers(Garden()) == 0; }, 30s)) << "Reset did not clear";
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(Flowers(Garden()), 0) << "flowers after Reset";

  ClickClient(kButtonX, kStartY);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return Flowers(Garden()) > 0; }, 60s))
      << "Start after Reset did nothing";
}

TEST_F(OmviraTest, ClosingTheWindowEndsTheProcessWithCodeZero) { CloseAndExpectExitCodeZero(); }

}  // namespace
