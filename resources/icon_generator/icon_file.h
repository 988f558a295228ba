// Encoders for the icon file: PNG for the largest image, icon bitmaps for the
// others, and the ICO container that holds them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "artwork.h"

namespace icon_generator {

// A PNG of the image (8-bit RGBA), exactly `size` bytes long: the picture
// is compressed as tightly as zlib allows and the rest is a tEXt comment.
// Throws std::runtime_error if the picture alone does not fit.
std::string EncodePng(const RgbaImage& image, std::size_t size);

// An icon bitmap: BITMAPINFOHEADER with doubled height, 32-bit colour rows
// bottom up, then the 1-bit mask rows (set where fully transparent), each
// padded to 4 bytes.
std::string EncodeIconBitmap(const RgbaImage& image);

struct IconImage {
  int size = 0;  // pixels a side; 256 is written as 0
  std::string data;
};

// The ICO file: header, one 16-byte directory entry per image, then the
// images back to back in the same order.
std::string EncodeIco(const std::vector<IconImage>& images);

}  // namespace icon_generator
