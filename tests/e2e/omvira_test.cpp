// The real Omvira on a real X server (Xvfb, no window manager), looked at
// and driven from outside as a user would: the Linux program, or the
// Windows executable under Wine (see program_window.h).
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <thread>

#include "../common/designed_windows.h"
#include "pixel_check.h"
#include "program_window.h"

using namespace std::chrono_literals;
using namespace testsupport;

namespace {

using e2e::Box;
using e2e::CountPixels;

constexpr designed::MainWindow kDesign = designed::kGarden;
constexpr int kImageX = kDesign.Image.Left, kImageY = kDesign.Image.Top;
constexpr int kImageWidth = kDesign.Image.Width, kImageHeight = kDesign.Image.Height;
constexpr std::uint32_t kPaleGreen = 0xC0DCC0, kYellow = 0xFFFF00;

struct ButtonPlace {
  const char* caption;
  designed::Box box;
};
constexpr ButtonPlace kStart{"\xC5\xA0tart", designed::kGardenButtons[0]},
    kStop{"Stop", designed::kGardenButtons[1]}, kReset{"Reset", designed::kGardenButtons[2]};

class Omvira : public e2e::ProgramWindow {
 protected:
  void SetUp() override {
    Launch("Omvira", kDesign,
           [](const Image& client) { return client.At(kImageX + 300, kImageY + 300) == kPaleGreen; });
  }

  Image Garden() const {
    return ClientPart({kImageX, kImageY, kImageX + kImageWidth, kImageY + kImageHeight});
  }
  static int NotGreen(const Image& img) {
    return CountPixels(img, {0, 0, img.Width(), img.Height()},
                       [](std::uint32_t p) { return p != kPaleGreen; });
  }
  void Press(const ButtonPlace& b) const {
    ClickClient(b.box.Left + b.box.Width / 2, b.box.Top + b.box.Height / 2);
  }
  // Waits until the garden has stopped changing; what it shows then.
  Image SteadyGarden() const {
    Image before;
    WaitUntil(
        [&] {
          before = Garden();
          std::this_thread::sleep_for(500ms);
          return Garden() == before;
        },
        30s);
    return before;
  }
};

TEST_F(Omvira, OpensOnAnEmptyPaleGreenGarden) {
  ExpectPlacedAsDesigned();
  // No flower comes before "Štart".
  std::this_thread::sleep_for(300ms);
  const Image img = Client();
  PixelCheck check(img, "omvira_start");
  const std::uint32_t face = img.At(2, 2);
  EXPECT_NE(face, kPaleGreen);
  for (int y = 0; y < kDesign.ClientHeight; ++y)
    for (int x = 0; x < kDesign.ClientWidth; ++x) {
      const bool garden =
          x >= kImageX && x < kImageX + kImageWidth && y >= kImageY && y < kImageY + kImageHeight;
      bool button = false;
      for (const designed::Box& b : designed::kGardenButtons)
        button = button || (x >= b.Left && x < b.Right() && y >= b.Top && y < b.Bottom());
      if (garden)
        check.Expect(x, y, kPaleGreen, "garden");
      else if (!button)
        check.Expect(x, y, face, "form background");
    }
  // Each button shows a caption where the layout puts it: inside its edge,
  // its face is not one flat colour.
  for (const ButtonPlace& b : {kStart, kStop, kReset}) {
    const Box inside{b.box.Left + 4, b.box.Top + 4, b.box.Right() - 4, b.box.Bottom() - 4};
    const std::uint32_t buttonFace = img.At(b.box.Left + 3, b.box.Top + 3);
    EXPECT_GT(CountPixels(img, inside, [&](std::uint32_t p) { return p != buttonFace; }), 10) << b.caption;
    std::set<std::uint32_t> colours;
    for (int y = b.box.Top; y < b.box.Bottom(); ++y)
      for (int x = b.box.Left; x < b.box.Right(); ++x) colours.insert(img.At(x, y));
    EXPECT_GE(colours.size(), 3u) << b.caption;
  }
}

// Whether every flower pixel lies near the first flower, whose petals reach 70 px out.
bool OnlyTheFirstFlower(const Image& img) {
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x)
      if (img.At(x, y) != kPaleGreen && (x - 328) * (x - 328) + (y - 341) * (y - 341) > 72 * 72) return false;
  return true;
}

TEST_F(Omvira, FirstFlowerIsSixPetalsAroundAYellowCentre) {
  // On a loaded machine the grab can come after the second tick; then the
  // program is started again, since only its first flower is known here.
  Image img;
  for (int attempt = 0;; ++attempt) {
    Press(kStart);
    ASSERT_TRUE(WaitUntil(
        [&] {
          img = Garden();
          return img.At(328, 341) == kYellow;
        },
        20s, 5ms))
        << "no flower";
    if (OnlyTheFirstFlower(img)) break;
    ASSERT_LT(attempt, 4) << "every grab came after the second flower";
    TearDown();
    SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
  }
  PixelCheck check(img, "omvira_first_flower");
  // The centre disc of radius 30 at (328, 341).
  for (int d : {-29, -15, 0, 15, 28}) {
    check.Expect(328 + d, 341, kYellow, "centre disc");
    check.Expect(328, 341 + d, kYellow, "centre disc");
  }
  // Six petals at angles k * 60 degrees, 40 px out: their outer parts, which
  // nothing else of the flower covers, all in one colour that is not the ground.
  const std::uint32_t petal = img.At(328 + 65, 341);
  EXPECT_NE(petal, kPaleGreen);
  EXPECT_NE(petal, kYellow);
  for (int k = 1; k <= 6; ++k) {
    const double a = k * M_PI / 3;
    check.Expect(328 + static_cast<int>(std::lround(65 * std::cos(a))),
                 341 + static_cast<int>(std::lround(65 * std::sin(a))), petal, "petal tip");
  }
  // Nothing of it beyond 70 px from the centre.
  check.Expect(328 + 71, 341, kPaleGreen, "beyond the right petal");
  check.Expect(328, 341 - 71, kPaleGreen, "beyond the upper petals");
}

TEST_F(Omvira, FlowersGrowUntilStopAndResetClears) {
  Press(kStart);
  int grown = 0;
  ASSERT_TRUE(WaitUntil([&] { return (grown = NotGreen(Garden())) > 40000; }, 60s))
      << "the garden does not grow; " << grown << " pixels changed";
  // Yellow centres among them.
  EXPECT_GT(
      CountPixels(Garden(), {0, 0, kImageWidth, kImageHeight}, [](std::uint32_t p) { return p == kYellow; }),
      1000);
  Press(kStop);
  const Image stopped = SteadyGarden();  // a tick that was due when Stop came
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(Garden() == stopped) << "the picture changes after Stop";
  Press(kStart);  // goes on over the old flowers
  ASSERT_TRUE(WaitUntil([&] { return !(Garden() == stopped); }, 20s)) << "Start after Stop did nothing";
  Press(kReset);
  ASSERT_TRUE(WaitUntil([&] { return NotGreen(Garden()) == 0; }, 30s)) << "Reset did not clear";
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(NotGreen(Garden()), 0) << "a flower after Reset";
  Press(kStart);
  EXPECT_TRUE(WaitUntil([&] { return NotGreen(Garden()) > 0; }, 60s)) << "Start after Reset did nothing";
}

// The keyboard reaches the buttons in their tab order: Štart, Stop, Reset.
TEST_F(Omvira, KeyboardWalksTheButtonsInTabOrder) {
  Focus(window_);
  PressKeys({"space"});  // the first button has the focus: Štart
  ASSERT_TRUE(WaitUntil([&] { return NotGreen(Garden()) > 0; }, 20s)) << "space did not start";
  PressKeys({"Tab", "space"});  // Stop
  const Image stopped = SteadyGarden();
  std::this_thread::sleep_for(400ms);
  EXPECT_TRUE(Garden() == stopped) << "Tab then space did not stop";
  PressKeys({"Tab", "space"});  // Reset
  EXPECT_TRUE(WaitUntil([&] { return NotGreen(Garden()) == 0; }, 20s)) << "Tab then space did not reset";
}

TEST_F(Omvira, CloseRequestEndsTheProgramWithExitCode0) {
  Press(kStart);
  CloseAndExpectExitCodeZero();
}

}  // namespace
