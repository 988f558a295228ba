// The program body on the X display, as a window manager sees its window:
// the main form, which has no icon of its own, carries the application
// icon, in the images best suited to the desktop's large and small icon
// sizes; closing it ends the program with exit code 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

#include "probe.h"
#include "process.h"
#include "x11.h"

using namespace std::chrono_literals;
using namespace testsupport;

namespace {

// Little-endian fields of the icon file.
std::uint32_t Le(const std::string& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = v << 8 | static_cast<unsigned char>(b.at(at + static_cast<std::size_t>(i)));
  return v;
}

// The icon file's 32-bit bitmap image of this side, as 0xAARRGGBB rows from the top.
std::vector<std::uint32_t> IconFileImage(const std::string& ico, int side) {
  for (std::uint32_t i = 0; i < Le(ico, 4, 2); ++i) {
    const std::size_t entry = 6 + 16 * i;
    if (Le(ico, entry, 1) != static_cast<std::uint32_t>(side)) continue;
    const std::size_t dib = Le(ico, entry + 12, 4);
    EXPECT_EQ(Le(ico, dib + 14, 2), 32u) << "bits per pixel of the " << side << "-pixel image";
    const std::size_t pixels = dib + Le(ico, dib, 4);
    std::vector<std::uint32_t> argb;
    for (int y = side - 1; y >= 0; --y)  // rows run bottom up, pixels blue green red alpha
      for (int x = 0; x < side; ++x) {
        const std::size_t p = pixels + 4 * (static_cast<std::size_t>(y) * side + x);
        argb.push_back(Le(ico, p + 3, 1) << 24 | Le(ico, p + 2, 1) << 16 | Le(ico, p + 1, 1) << 8 |
                       Le(ico, p, 1));
      }
    return argb;
  }
  ADD_FAILURE() << "no " << side << "-pixel image in the icon file";
  return {};
}

// The same pixel once composed on a background: the alpha alike and each
// colour, weighted by it, within a step of rounding. Qt keeps the images
// premultiplied, which loses the colour of nearly transparent pixels.
bool SameOnScreen(std::uint32_t shown, std::uint32_t want) {
  const std::uint32_t alpha = want >> 24;
  if (shown >> 24 != alpha) return false;
  for (const int shift : {0, 8, 16}) {
    const int a = static_cast<int>((shown >> shift & 0xFF) * alpha),
              b = static_cast<int>((want >> shift & 0xFF) * alpha);
    if (std::abs(a - b) > 255) return false;
  }
  return true;
}

std::string ReadIconFile() {
  std::ifstream in(MAINICON_PATH, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(StartUpWindow, CarriesTheApplicationIconsLargeAndSmallImages) {
  const std::string problem = HoldDisplay();
  ASSERT_TRUE(problem.empty()) << problem;
  // On the desktop's own platform, xcb.
  Process p =
      Process::Start(STARTUP_PROGRAM, {}, {LayoutFileEntry(GoodLayout()), "STAY_OPEN=1", "QT_QPA_PLATFORM"});
  const auto window = WaitForWindow("Form1", 20s, p.Pid());
  ASSERT_TRUE(window) << "no window \"Form1\"; the program: " << p.Stderr();

  std::map<std::pair<int, int>, std::vector<std::uint32_t>> icons;
  for (IconImage& image : WindowIcons(*window)) icons[{image.Width, image.Height}] = std::move(image.Argb);
  // The desktop's icon sizes: 32 pixels large, 16 small.
  std::vector<std::pair<int, int>> sizes;
  for (const auto& [size, argb] : icons) sizes.push_back(size);
  EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{16, 16}, {32, 32}})) << "the images of _NET_WM_ICON";
  const std::string ico = ReadIconFile();
  ASSERT_EQ(ico.size(), 137040u);
  for (const int side : {32, 16}) {
    const auto shown = icons.find({side, side});
    if (shown == icons.end()) continue;
    const std::vector<std::uint32_t> want = IconFileImage(ico, side);
    ASSERT_EQ(shown->second.size(), want.size());
    int wrong = 0;
    for (std::size_t i = 0; i < want.size(); ++i) wrong += !SameOnScreen(shown->second[i], want[i]);
    EXPECT_EQ(wrong, 0) << "pixels of the " << side << "-pixel image unlike the icon file's";
  }

  ASSERT_TRUE(SendCloseRequest(*window));
  const ExitStatus status = p.Wait(20s);
  EXPECT_TRUE(status.Exited && status.Code == 0) << status.Describe() << " " << p.Stderr();
}

}  // namespace
