// The application icon's picture, drawn at any square size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace icon_generator {

// Straight (not premultiplied) RGBA, 8 bits a channel, rows top down.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  const std::uint8_t* Pixel(int x, int y) const {
    return &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
  }
};

// A red cart board on two blue wheels with a yellow flower growing behind it,
// on a transparent background. Edges are anti-aliased by supersampling.
RgbaImage DrawIcon(int size);

}  // namespace icon_generator
