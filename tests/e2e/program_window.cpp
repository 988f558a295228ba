/*
 * Starts a program natively or under Wine, waits until its "Form1" window has the designed client
 * size, is painted and has stopped changing, then grabs, clicks and checks placement relative to
 * the client origin it recorded. Started() holds the start settings that main fills from the
 * command line. Launch must succeed before Client, ClientPart, ClickClient, ExpectPlacedAsDesigned
 * or CloseAndExpectExitCodeZero, which use the window_, geometry_ and process_ it sets. TearDown
 * kills any process still running.
 */
#include "program_window.h"

#include <cstdio>
#include <thread>

namespace e2e {

using namespace std::chrono_literals;
using testsupport::Image;

HowStarted& Started() {
  // A function-local static, so main and every test share one instance.
  static HowStarted started;
  return started;
}

int CountPixels(const Image& image, const Box& b, const std::function<bool(std::uint32_t)>& test) {
  int n = 0;
  // A bool test adds 0 or 1; an empty or inverted box counts 0.
  for (int y = b.Top; y < b.Bottom; ++y)
    for (int x = b.Left; x < b.Right; ++x) n += test(image.At(x, y));
  return n;
}

void ProgramWindow::Launch(const std::string& program, const designed::MainWindow& design,
                           const std::function<bool(const Image&)>& painted) {
  design_ = design;
  const std::string problem = testsupport::HoldDisplay();
  ASSERT_TRUE(problem.empty()) << problem;
  const HowStarted& how = Started();
  // Stays 0 under Wine, where the started process is bash running the runner, not the program
  // itself.
  pid_t owner = 0;
  if (how.UnderWine()) {
    // Tried, not assumed: the runner asks the loader its version first.
    const auto probe =
        testsupport::RunCommand({"bash", WINE_RUN, how.WineArch(), how.WinePrefix, "--version"}, 60s);
    // Exit code 77 skips the test instead of failing it.
    if (probe.Status.Exited && probe.Status.Code == kSkipStatus) GTEST_SKIP() << probe.Out;
    ASSERT_TRUE(probe.Ok()) << how.Name << " Wine does not run: " << probe.Status.Describe() << "\n"
                            << probe.Out << probe.Err;
    process_.emplace(testsupport::Process::Start(
        BASH, {WINE_RUN, how.WineArch(), how.WinePrefix, how.ExeDir + "/" + program + ".exe"}));
  } else {
    process_.emplace(testsupport::Process::Start(program == "Tandrel" ? TANDREL_PATH : OMVIRA_PATH, {},
                                                 {"QT_QPA_PLATFORM"}));
    owner = process_->Pid();
  }
  const auto id = testsupport::WaitForWindow("Form1", 60s, owner);
  ASSERT_TRUE(id) << program << " showed no window \"Form1\"; stderr: " << process_->Stderr();
  window_ = *id;
  // Wine maps the window first and moves it into place right after.
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        const auto g = testsupport::GetGeometry(window_);
        // Position is only bounded below: under Wine the client area lies right of and below the
        // designed corner.
        return g && g->Viewable && g->Width == design.ClientWidth && g->Height == design.ClientHeight &&
               g->X >= design.Left && g->Y >= design.Top;
      },
      20s))
      << "the window never got its client size " << design.ClientWidth << " x " << design.ClientHeight;
  // Read once, so a later move of the window would misplace every grab and click.
  geometry_ = *testsupport::GetGeometry(window_);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return painted(Client()); }, 20s))
      << "the window was never painted";
  Image last = Client();
  // The result is ignored: a client still changing after 20 s does not fail the launch. Steady
  // means two grabs 250 ms apart are equal.
  testsupport::WaitUntil(
      [&] {
        Image now = Client();
        const bool steady = now == last;
        last = std::move(now);
        return steady;
      },
      20s, 250ms);
}

void ProgramWindow::TearDown() {
  if (process_) process_->Kill();
}

Image ProgramWindow::Client() const {
  return testsupport::GrabScreen({geometry_.X, geometry_.Y, geometry_.Width, geometry_.Height});
}

Image ProgramWindow::ClientPart(const Box& b) const {
  return testsupport::GrabScreen(
      {geometry_.X + b.Left, geometry_.Y + b.Top, b.Right - b.Left, b.Bottom - b.Top});
}

void ProgramWindow::ClickClient(int x, int y) const { testsupport::Click(geometry_.X + x, geometry_.Y + y); }

void ProgramWindow::ExpectPlacedAsDesigned() const {
  const auto g = testsupport::GetGeometry(window_);
  ASSERT_TRUE(g);
  EXPECT_TRUE(g->Viewable);
  EXPECT_EQ(g->Width, design_.ClientWidth);
  EXPECT_EQ(g->Height, design_.ClientHeight);
  if (Started().UnderWine()) {
    // A frame and a title bar lie between the outer corner and the client area.
    EXPECT_GT(g->X, design_.Left);
    // The client corner must lie 1 to 16 px right of and 11 to 64 px below the designed outer
    // corner.
    EXPECT_LE(g->X, design_.Left + 16);
    EXPECT_GT(g->Y, design_.Top + 10);
    EXPECT_LE(g->Y, design_.Top + 64);
  } else {
    EXPECT_EQ(g->X, design_.Left);
    EXPECT_EQ(g->Y, design_.Top);
  }
}

void ProgramWindow::CloseAndExpectExitCodeZero(std::chrono::milliseconds timeout) {
  ASSERT_TRUE(testsupport::SendCloseRequest(window_)) << "the window does not take WM_DELETE_WINDOW";
  const testsupport::ExitStatus status = process_->Wait(timeout);
  EXPECT_TRUE(status.Exited && status.Code == 0) << status.Describe() << "\n" << process_->Stderr();
}

void ProgramWindow::Save(const Image& image, const std::string& what) const {
  // For example, Save(img, "uncovered") in AnAreaUncoveredDuringARaceShowsTheRaceAgain writes
  // AnAreaUncoveredDuringARaceShowsTheRaceAgain-uncovered.ppm.
  const std::string path = std::string(::testing::TempDir()) + "/" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + what +
                           ".ppm";
  image.SavePpm(path);
  std::printf("picture saved to %s\n", path.c_str());
}

}  // namespace e2e
