// The real Omvira on a real X server (Xvfb, no window manager), looked at
// and driven from outside as a user would.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <thread>

#include "../common/designed_windows.h"
#include "pixel_check.h"
#include "process.h"
#include "x11.h"

using namespace std::chrono_literals;
using namespace testsupport;

namespace {

constexpr int kLeft = designed::kGarden.Left, kTop = designed::kGarden.Top;
constexpr int kClientWidth = designed::kGarden.ClientWidth, kClientHeight = designed::kGarden.ClientHeight;
constexpr int kImageX = designed::kGarden.Image.Left, kImageY = designed::kGarden.Image.Top;
constexpr int kImageWidth = designed::kGarden.Image.Width, kImageHeight = designed::kGarden.Image.Height;
constexpr std::uint32_t kPaleGreen = 0xC0DCC0, kYellow = 0xFFFF00;

struct ButtonPlace {
  const char* caption;
  designed::Box box;
};
constexpr ButtonPlace kStart{"\xC5\xA0tart", designed::kGardenButtons[0]}, kStop{"Stop", designed::kGardenButtons[1]},
    kReset{"Reset", designed::kGardenButtons[2]};

class Omvira : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string problem = HoldDisplay();
    ASSERT_TRUE(problem.empty()) << problem;
    process_.emplace(Process::Start(OMVIRA_PATH, {}, {"QT_QPA_PLATFORM"}));
    const auto id = WaitForWindow("Form1", 20s, process_->Pid());
    ASSERT_TRUE(id) << "no visible window \"Form1\": " << process_->Stderr();
    window_ = *id;
    ASSERT_TRUE(WaitUntil([&] { return Garden().At(300, 300) == kPaleGreen; }, 10s)) << "never painted";
  }
  void TearDown() override {
    if (process_) process_->Kill();
  }

  Image Client() const { return GrabScreen({kLeft, kTop, kClientWidth, kClientHeight}); }
  Image Garden() const { return GrabScreen({kLeft + kImageX, kTop + kImageY, kImageWidth, kImageHeight}); }
  static int NotGreen(const Image& img) {
    int n = 0;
    for (int y = 0; y < img.Height(); ++y)
      for (int x = 0; x < img.Width(); ++x) n += img.At(x, y) != kPaleGreen;
    return n;
  }
  static void Press(const ButtonPlace& b) {
    Click(kLeft + b.box.Left + b.box.Width / 2, kTop + b.box.Top + b.box.Height / 2);
  }

  std::optional<Process> process_;
  WindowId window_ = 0;
};

TEST_F(Omvira, OpensOnAnEmptyPaleGreenGarden) {
  const auto g = GetGeometry(window_);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->X, kLeft);
  EXPECT_EQ(g->Y, kTop);
  EXPECT_EQ(g->Width, kClientWidth);
  EXPECT_EQ(g->Height, kClientHeight);
  // No flower comes before "Štart".
  std::this_thread::sleep_for(300ms);
  const Image img = Client();
  PixelCheck check(img, "omvira_start");
  const std::uint32_t face = img.At(2, 2);
  for (int y = 0; y < kClientHeight; ++y)
    for (int x = 0; x < kClientWidth; ++x) {
      const bool garden = x >= kImageX && x < kImageX + kImageWidth && y >= kImageY && y < kImageY + kImageHeight;
      bool button = false;
      for (const designed::Box& b : designed::kGardenButtons)
        button = button || (x >= b.Left && x < b.Right() && y >= b.Top && y < b.Bottom());
      if (garden)
        check.Expect(x, y, kPaleGreen, "garden");
      else if (!button)
        check.Expect(x, y, face, "form background");
    }
  // Each button shows something (its face and caption) where the layout puts it.
  for (const ButtonPlace& b : {kStart, kStop, kReset}) {
    std::set<std::uint32_t> colours;
    for (int y = b.box.Top; y < b.box.Bottom(); ++y)
      for (int x = b.box.Left; x < b.box.Right(); ++x) colours.insert(img.At(x, y));
    EXPECT_GE(colours.size(), 3u) << b.caption;
  }
}

// Whether every flower pixel lies near the first flower, whose petals reach 70 px out.
static bool OnlyTheFirstFlower(const Image& img) {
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
        10s, 5ms))
        << "no flower";
    if (OnlyTheFirstFlower(img)) break;
    ASSERT_LT(attempt, 4) << "every grab came after the second flower";
    TearDown();
    SetUp();
    if (HasFatalFailure()) return;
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
  ASSERT_TRUE(WaitUntil([&] { return NotGreen(Garden()) > 40000; }, 20s)) << "the garden does not grow";
  Press(kStop);
  std::this_thread::sleep_for(300ms);  // a tick that was due when Stop came
  const Image stopped = Garden();
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(Garden() == stopped) << "the picture changes after Stop";
  Press(kStart);  // goes on over the old flowers
  ASSERT_TRUE(WaitUntil([&] { return !(Garden() == stopped); }, 5s));
  Press(kReset);
  ASSERT_TRUE(WaitUntil([&] { return NotGreen(Garden()) == 0; }, 5s)) << "Reset did not clear";
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(NotGreen(Garden()), 0) << "a flower after Reset";
}

// The keyboard reaches the buttons in their tab order: Štart, Stop, Reset.
TEST_F(Omvira, KeyboardWalksTheButtonsInTabOrder) {
  Focus(window_);
  PressKeys({"space"});  // the first button has the focus: Štart
  ASSERT_TRUE(WaitUntil([&] { return NotGreen(Garden()) > 0; }, 10s)) << "space did not start";
  PressKeys({"Tab", "space"});  // Stop
  std::this_thread::sleep_for(300ms);
  const Image stopped = Garden();
  std::this_thread::sleep_for(400ms);
  EXPECT_TRUE(Garden() == stopped) << "Tab then space did not stop";
  PressKeys({"Tab", "space"});  // Reset
  EXPECT_TRUE(WaitUntil([&] { return NotGreen(Garden()) == 0; }, 5s)) << "Tab then space did not reset";
}

TEST_F(Omvira, CloseRequestEndsTheProgramWithExitCode0) {
  Press(kStart);
  ASSERT_TRUE(SendCloseRequest(window_));
  const ExitStatus status = process_->Wait(20s);
  EXPECT_TRUE(status.Exited && status.Code == 0) << status.Describe() << "\n" << process_->Stderr();
}

}  // namespace
