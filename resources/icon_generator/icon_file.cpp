/*
 * Turns an RgbaImage into the bytes of an icon file. EncodePng writes the signature, IHDR, and one
 * IDAT holding the filtered rows deflated at zlib's best level. It then adds a tEXt chunk padded
 * with spaces so that the whole PNG comes to the requested length, and ends with IEND.
 * EncodeIconBitmap writes a 40-byte header, BGRA rows bottom up and a 1-bit transparency mask.
 * EncodeIco puts a directory in front of images that are already encoded and points each entry at
 * its data; the Put helpers write little-endian for ICO and bitmap fields and big-endian for PNG
 * ones.
 */
#include "icon_file.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace icon_generator {
namespace {

void PutLE16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void PutLE32(std::string& out, std::uint32_t v) {
  PutLE16(out, v & 0xFFFF);
  PutLE16(out, v >> 16);
}

void PutBE32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// A chunk is its data length, the 4-byte type, the data, then a CRC over type and data; the length
// counts neither type nor CRC, so each chunk costs 12 bytes beyond its data.
void PutChunk(std::string& png, const char* type, const std::string& data) {
  PutBE32(png, static_cast<std::uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  png += body;
  PutBE32(png, static_cast<std::uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// Returns whichever neighbour lies closest to a + b - c, with ties going to a, then b. With a=10,
// b=20, c=15: p=15, pa=5, pb=5, pc=0, so c.
int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Each row gets the filter whose output has the smallest sum of absolute
// values, the usual heuristic for photographic-ish content.
std::string FilterRows(const RgbaImage& image) {
  const size_t stride = static_cast<size_t>(image.width) * 4;
  std::string out;
  std::string best, trial(stride, '\0');
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.pixels.data() + y * stride;
    const std::uint8_t* up = y > 0 ? row - stride : nullptr;
    // -1 means no filter has been tried yet, so filter 0 is always recorded first; because the
    // later comparison is strict, a tie keeps the lower-numbered filter.
    long best_cost = -1;
    int best_filter = 0;
    for (int filter = 0; filter <= 4; ++filter) {
      long cost = 0;
      for (size_t i = 0; i < stride; ++i) {
        // These are the same channel of the left pixel (4 bytes back), the one above and the one
        // above-left, each taken as 0 outside the image.
        const int a = i >= 4 ? row[i - 4] : 0;
        const int b = up ? up[i] : 0;
        const int c = (i >= 4 && up) ? up[i - 4] : 0;
        int predicted = 0;
        switch (filter) {
          case 1:
            predicted = a;
            break;
          case 2:
            predicted = b;
            break;
          case 3:
            predicted = (a + b) / 2;
            break;
          case 4:
            predicted = Paeth(a, b, c);
            break;
        }
        // The cast wraps the difference modulo 256, as PNG filtering requires.
        const auto v = static_cast<std::uint8_t>(row[i] - predicted);
        trial[i] = static_cast<char>(v);
        // Each byte is scored as a signed distance from zero, so 250 costs 6 rather than 250.
        cost += v < 128 ? v : 256 - v;
      }
      if (best_cost < 0 || cost < best_cost) {
        best_cost = cost;
        best_filter = filter;
        best = trial;
      }
    }
    out += static_cast<char>(best_filter);
    out += best;
  }
  return out;
}

std::string Deflate(const std::string& raw) {
  // compressBound gives the worst-case output size, and compress2 then overwrites size with the
  // real length.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("zlib failed to compress the picture");
  out.resize(size);
  return out;
}

}  // namespace

std::string EncodePng(const RgbaImage& image, std::size_t size) {
  std::string ihdr;
  PutBE32(ihdr, static_cast<std::uint32_t>(image.width));
  PutBE32(ihdr, static_cast<std::uint32_t>(image.height));
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, adaptive filters, no interlace

  std::string png = "\x89PNG\r\n\x1a\n";
  PutChunk(png, "IHDR", ihdr);
  PutChunk(png, "IDAT", Deflate(FilterRows(image)));

  // The comment takes up what the picture leaves of the fixed size.
  constexpr size_t kChunkOverhead = 12;
  const std::string keyword = std::string("Comment") + '\0';
  const std::string text = "Tandrel and Omvira: a red cart on two blue wheels, and a flower.";
  // Room is what the fixed size leaves after everything written so far plus the framing of tEXt
  // and IEND. std::min keeps the unsigned subtraction from wrapping and makes room 0 instead. With
  // 30000 bytes so far and a size of 37346, room is 37346 - 30024 = 7322.
  const size_t room = size - std::min(size, png.size() + 2 * kChunkOverhead);
  if (room < keyword.size() + text.size())
    throw std::runtime_error("the compressed picture does not fit in " + std::to_string(size) + " bytes");
  // The spaces fill the room exactly, so the result is png.size() + 12 + room + 12 = size.
  PutChunk(png, "tEXt", keyword + text + std::string(room - keyword.size() - text.size(), ' '));
  PutChunk(png, "IEND", "");
  return png;
}

std::string EncodeIconBitmap(const RgbaImage& image) {
  const int w = image.width, h = image.height;
  std::string out;
  PutLE32(out, 40);
  PutLE32(out, static_cast<std::uint32_t>(w));
  // Doubling the height counts the mask rows that follow the colour rows.
  PutLE32(out, static_cast<std::uint32_t>(2 * h));  // colour rows and mask rows
  PutLE16(out, 1);
  PutLE16(out, 32);
  for (int i = 0; i < 6; ++i) PutLE32(out, 0);  // no compression, image size 0, resolution, palette

  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = image.Pixel(x, y);
      out += static_cast<char>(p[2]);
      out += static_cast<char>(p[1]);
      out += static_cast<char>(p[0]);
      out += static_cast<char>(p[3]);
    }
  }
  // Mask rows round the bits up to whole 32-bit words: a width of 48 gives (79 / 32) * 4 = 8
  // bytes, and a width of 16 gives 4.
  const int mask_stride = (w + 31) / 32 * 4;
  for (int y = h - 1; y >= 0; --y) {
    std::string row(static_cast<size_t>(mask_stride), '\0');
    for (int x = 0; x < w; ++x)
      if (image.Pixel(x, y)[3] == 0) row[static_cast<size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
    out += row;
  }
  return out;
}

std::string EncodeIco(const std::vector<IconImage>& images) {
  std::string out;
  PutLE16(out, 0);
  PutLE16(out, 1);
  PutLE16(out, static_cast<unsigned>(images.size()));
  // Image data starts after the 6-byte header and 16 bytes per entry, and each entry's offset adds
  // the sizes of the images before it.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (const IconImage& image : images) {
    // Width and height each have one byte, so 256 or more is written as 0.
    const char side = static_cast<char>(image.size >= 256 ? 0 : image.size);
    out += side;
    out += side;
    out += '\0';  // colour count: not a palette image
    out += '\0';
    PutLE16(out, 1);
    PutLE16(out, 32);
    PutLE32(out, static_cast<std::uint32_t>(image.data.size()));
    PutLE32(out, offset);
    offset += static_cast<std::uint32_t>(image.data.size());
  }
  for (const IconImage& image : images) out += image.data;
  return out;
}

}  // namespace icon_generator
