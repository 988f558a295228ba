// The program body with layout data of the test's choosing: a good layout
// reaches FormCreate with Form1 already set; a broken one ends the process
// with exit code 217 and a message that names the problem.
#include <gtest/gtest.h>

#include "probe.h"
#include "process.h"

using namespace std::chrono_literals;
using namespace testsupport;

namespace {

// Collected only after Wait, so both output files hold everything the run wrote.
struct Outcome {
  ExitStatus status;
  std::string out, err;
};

Outcome RunWithLayout(const std::string& layout) {
  // The offscreen platform lets the program run without a display. If the program is still running
  // after 30 seconds, Wait kills its process group and the status shows TimedOut.
  Process p = Process::Start(STARTUP_PROGRAM, {}, {LayoutFileEntry(layout), "QT_QPA_PLATFORM=offscreen"});
  const ExitStatus status = p.Wait(30s);
  return {status, p.Stdout(), p.Stderr()};
}

TEST(StartUp, Form1HoldsTheFormWhenFormCreateRuns) {
  const Outcome o = RunWithLayout(GoodLayout());
  EXPECT_TRUE(o.status.Exited && o.status.Code == 0) << o.status.Describe() << o.err;
  EXPECT_EQ(o.out, "FormCreate: Form1 is this form\n");
}

TEST(StartUp, BrokenLayoutEndsTheProgramWith217AndSaysWhy) {
  const std::string good = GoodLayout();
  // Swaps the first occurrence of from in a copy of the good layout. from must occur, because find
  // returning npos makes replace throw std::out_of_range.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    return s.replace(s.find(from), from.size(), to);
  };
  const struct {
    const char* what;
    std::string layout;
    const char* message;
  } cases[] = {
      {"unknown class", replaced("TButton", "TButtox"), "class \"TButtox\" not found"},
      {"unknown property", replaced("Caption\x06\x05", "Captiox\x06\x05"), "unknown property \"Captiox\""},
      {"unpublished method", replaced("Button1Click", "Button1Clonk"), "method \"Button1Clonk\" not found"},
      {"cut short", good.substr(0, good.size() / 2), "end of stream"},
      {"empty", "", "end of stream"},
  };
  for (const auto& c : cases) {
    // Each case runs its own process with its own layout file; the trace labels any failure with
    // the case's name.
    SCOPED_TRACE(c.what);
    const Outcome o = RunWithLayout(c.layout);
    EXPECT_TRUE(o.status.Exited) << o.status.Describe();
    EXPECT_FALSE(o.status.CoreDumped);
    EXPECT_EQ(o.status.Code, 217);
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    // An empty stdout shows that creation stopped before FormCreate could print its line.
    EXPECT_EQ(o.out, "") << "FormCreate must not run";
  }
}

}  // namespace
