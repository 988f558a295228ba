// One run of a program with its main window on the X display, however it
// was started: the Linux program itself, or its Windows executable under
// Wine of one architecture. The test program is told which on its command
// line (see main.cpp); every check is written once against this fixture.
//
// On a bare X server (no window manager) nobody draws a frame, so the X
// window named "Form1" is the client area in both cases. The Linux program
// puts it at the designed outer corner; Wine puts it where Windows puts the
// client area, right of and below that corner by the frame and title bar
// Windows would draw.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "../common/designed_windows.h"
#include "process.h"
#include "x11.h"

namespace e2e {

// How the programs are started in this run.
struct HowStarted {
  std::string Name = "native";  // native, wine32 or wine64
  std::string ExeDir;           // under Wine: the folder of Tandrel.exe and Omvira.exe
  std::string WinePrefix;       // under Wine: the prefix of this architecture
  bool UnderWine() const { return Name != "native"; }
  std::string WineArch() const { return Name == "wine32" ? "win32" : "win64"; }
};
HowStarted& Started();

// What the runner exits with where this kernel cannot execute the architecture's loader.
constexpr int kSkipStatus = 77;

// A box in client coordinates, right and bottom excluded.
struct Box {
  int Left, Top, Right, Bottom;
  bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
};

int CountPixels(const testsupport::Image& image, const Box& b,
                const std::function<bool(std::uint32_t)>& test);

class ProgramWindow : public ::testing::Test {
 protected:
  // Starts the program ("Tandrel" or "Omvira") and waits for its window at
  // the design's client size, until painted(client image) holds and the
  // screen has stopped changing (Wine paints the controls late).
  void Launch(const std::string& program, const designed::MainWindow& design,
              const std::function<bool(const testsupport::Image&)>& painted);
  void TearDown() override;

  testsupport::Image Client() const;
  testsupport::Image ClientPart(const Box& b) const;
  void ClickClient(int x, int y) const;
  void ExpectPlacedAsDesigned() const;
  // Asks the window to close as a window manager does; the exit code is 0.
  void CloseAndExpectExitCodeZero(std::chrono::milliseconds timeout = std::chrono::seconds(60));
  // Saves a picture for a look after a failure.
  void Save(const testsupport::Image& image, const std::string& what) const;

  std::optional<testsupport::Process> process_;
  testsupport::WindowId window_ = 0;
  testsupport::WindowGeometry geometry_;
  designed::MainWindow design_{};
};

}  // namespace e2e
