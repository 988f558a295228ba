// The start-up probe: the real program body with layout data of the test's
// choosing, read from the file named by $LAYOUT_FILE.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "../common/designed_windows.h"
#include "../common/stream_builder.h"

// A small race window: Image1 and Button1, FormCreate bound.
inline std::string GoodLayout() {
  const designed::MainWindow& race = designed::kRace;
  StreamBuilder b;
  b.Signature().Object("TForm1", "Form1").Int("Width", race.ClientWidth).Int("Height", race.ClientHeight);
  b.Str("Caption", "Form1").Ident("OnCreate", "FormCreate").End();
  b.Object("TImage", "Image1").Int("Width", race.Image.Width).Int("Height", race.Image.Height).End().End();
  b.Object("TButton", "Button1").Str("Caption", "\xC5\xA0tart").Ident("OnClick", "Button1Click").End().End();
  b.End();
  return b.Data();
}

// Writes the layout to a file of its own (tests run side by side) and
// returns the environment entry that hands it to the probe.
inline std::string LayoutFileEntry(const std::string& layout) {
  static int runs = 0;
  const std::string path =
      ::testing::TempDir() + "layout_" + std::to_string(getpid()) + "_" + std::to_string(++runs) + ".bin";
  std::ofstream(path, std::ios::binary) << layout;
  return "LAYOUT_FILE=" + path;
}
