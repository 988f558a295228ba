// Reading the files under test and little-endian fields out of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace resource_tests {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Throws rather than reading past the end, so a truncated file fails the test
// with a message instead of reading garbage.
inline std::uint32_t Field(const std::string& bytes, std::size_t offset, int width) {
  if (offset > bytes.size() || bytes.size() - offset < static_cast<std::size_t>(width))
    throw std::out_of_range("field at " + std::to_string(offset) + " lies past the end");
  std::uint32_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return v;
}
inline std::uint32_t U8(const std::string& b, std::size_t o) { return Field(b, o, 1); }
inline std::uint32_t U16(const std::string& b, std::size_t o) { return Field(b, o, 2); }
inline std::uint32_t U32(const std::string& b, std::size_t o) { return Field(b, o, 4); }

inline std::uint32_t BigEndian32(const std::string& b, std::size_t o) {
  const std::uint32_t v = U32(b, o);
  return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

// The icon file's six images as its directory must describe them.
struct IconLayoutRow {
  int pixels;
  bool png;
  std::uint32_t size;
  std::uint32_t offset;
};
inline constexpr IconLayoutRow kIconLayout[] = {
    {256, true, 37346, 102},   {128, false, 67624, 37448}, {64, false, 16936, 105072},
    {48, false, 9640, 122008}, {32, false, 4264, 131648},  {16, false, 1128, 135912},
};
inline constexpr std::size_t kIconFileSize = 137040;

}  // namespace resource_tests
