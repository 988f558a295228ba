// What a control last put on the screen, so that a repaint sends only the
// box that changed since. A race frame redraws the whole picture but changes
// a few thousand pixels of it; sending all of them costs more than drawing.
#pragma once

#include <cstdint>
#include <vector>

#include "../widgetset.h"

namespace ws {

class ShownPixels {
 public:
  // `rows` is a picture of width x height 32-bit pixels, `stride` pixels
  // from one row to the next. Returns the smallest box holding every pixel
  // that differs from the copy and takes the picture into the copy. The
  // first call, or one after a change of size, returns the whole picture.
  Rect Changed(const std::uint32_t* rows, int width, int height, int stride);

  // The screen got `area` of this picture another way (a paint of the
  // window). Nothing to do until Changed has been called once.
  void Painted(const std::uint32_t* rows, int width, int height, int stride, const Rect& area);

 private:
  std::vector<std::uint32_t> copy_;
  int width_ = 0, height_ = 0;
};

}  // namespace ws
