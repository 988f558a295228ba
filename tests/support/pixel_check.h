// Collects pixel mismatches in a screen image and reports the first few,
// saving the picture for a look.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "x11.h"

namespace testsupport {

// Six uppercase hex digits for a 0xRRGGBB value, e.g. 0x00FF00 gives "00FF00".
inline std::string Hex(std::uint32_t rgb) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06X", rgb);
  return buf;
}

// Counts every mismatch but keeps text for only the first eight. On destruction, if anything
// failed, it saves the image as PPM in the test temp directory and adds a single test failure. The
// image is held by reference, so it must outlive the check.
class PixelCheck {
 public:
  PixelCheck(const Image& image, std::string name) : image_(image), name_(std::move(name)) {}
  ~PixelCheck() {
    if (failures_ == 0) return;
    const std::string path = ::testing::TempDir() + name_ + ".ppm";
    image_.SavePpm(path);
    ADD_FAILURE() << failures_ << " pixels wrong, first: " << first_ << "\n  picture saved as " << path;
  }
  void Expect(int x, int y, std::uint32_t want, const char* what) {
    const std::uint32_t got = image_.At(x, y);
    if (got == want) return;
    // Example: after 10 mismatches, 8 lines are listed and the report says "10 pixels wrong".
    if (failures_++ < 8)
      first_ += "\n  (" + std::to_string(x) + ", " + std::to_string(y) + ") " + what + ": " + Hex(got) +
                " instead of " + Hex(want);
  }
  void Fail(int x, int y, const std::string& what) {
    if (failures_++ < 8) first_ += "\n  (" + std::to_string(x) + ", " + std::to_string(y) + ") " + what;
  }
  int Failures() const { return failures_; }

 private:
  const Image& image_;
  std::string name_;
  int failures_ = 0;
  std::string first_;
};

}  // namespace testsupport
