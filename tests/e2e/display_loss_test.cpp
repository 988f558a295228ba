// The X server goes away under a running program (the user logs out, the
// remote session closes): the program must end by itself, soon, with an
// exit status that is not a crash, and say why. Each case has an X server
// of its own, stopped while the program is idle, while a race runs or
// while flowers grow.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "process.h"
#include "x11.h"
#include "x_server.h"

using namespace std::chrono_literals;
using namespace testsupport;

namespace {

enum class State { Idle, Racing, Growing };

struct Case {
  const char* name;
  const char* program;
  State state;
  // In client coordinates: the drawing area, and the "Štart" button's middle.
  ScreenRect area;
  int startX, startY;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

constexpr ScreenRect kRaceArea{8, 8, 624, 266}, kGardenArea{17, 16, 607, 592};

const Case kCases[] = {
    {"TandrelIdle", TANDREL_PATH, State::Idle, kRaceArea, 320, 320},
    {"TandrelRacing", TANDREL_PATH, State::Racing, kRaceArea, 320, 320},
    {"OmviraIdle", OMVIRA_PATH, State::Idle, kGardenArea, 677, 36},
    {"OmviraGrowing", OMVIRA_PATH, State::Growing, kGardenArea, 677, 36},
};

class DisplayLoss : public ::testing::TestWithParam<Case> {};

TEST_P(DisplayLoss, ProgramEndsWithoutCrashingAndSaysWhy) {
  const Case& c = GetParam();
  XServer server;
  // The helpers below look at $DISPLAY: this test's own server.
  setenv("DISPLAY", server.Display().c_str(), 1);
  Process program = Process::Start(c.program, {}, {"DISPLAY=" + server.Display(), "QT_QPA_PLATFORM"});
  const auto id = WaitForWindow("Form1", 20s, program.Pid());
  ASSERT_TRUE(id) << "no window \"Form1\" appeared; the program: " << program.Stderr();
  const auto g = GetGeometry(*id);
  ASSERT_TRUE(g);
  const ScreenRect area{g->X + c.area.X, g->Y + c.area.Y, c.area.Width, c.area.Height};
  // Painted, and still: the picture reads the same twice in a row.
  Image shown;
  ASSERT_TRUE(WaitUntil(
      [&] {
        const Image now = GrabScreen(area);
        const bool still = now == shown && now.At(300, 200) != 0x000000;
        shown = now;
        return still;
      },
      10s, 200ms))
      << "the window was never painted";

  if (c.state != State::Idle) {
    Click(g->X + c.startX, g->Y + c.startY);
    // A race moves the carts from its second frame; the garden gets its
    // first flower after one timer period. Either way the picture changes,
    // and the handlers go on well past the moment the server stops.
    ASSERT_TRUE(WaitUntil([&] { return GrabScreen(area) != shown; }, 10s, 20ms))
        << "the picture did not change after a click on the start button";
  }
  server.Stop();

  const ExitStatus status = program.Wait(15s);
  const std::string err = program.Stderr();
  EXPECT_FALSE(status.TimedOut) << "still running long after the display went away";
  EXPECT_TRUE(status.Exited) << status.Describe() << "\n" << err;
  EXPECT_NE(status.Code, 0);
  EXPECT_LT(status.Code, 128) << status.Describe();
  EXPECT_NE(err.find("X11 connection broke"), std::string::npos) << "stderr: " << err;
}

INSTANTIATE_TEST_SUITE_P(Programs, DisplayLoss, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
