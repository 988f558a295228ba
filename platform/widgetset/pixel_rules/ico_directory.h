// The directory of an ICO file: which images it holds and where their bytes lie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ws {

struct IcoEntry {
  int width = 0, height = 0, bitCount = 0;
  std::size_t offset = 0, size = 0;  // size 0 when the bytes would lie beyond the file
};

// Little-endian values at `at`, which must lie within b.
unsigned IcoU16(std::string_view b, std::size_t at);
std::uint32_t IcoU32(std::string_view b, std::size_t at);

// One entry per image of the directory; none for a file that is no icon or
// whose directory is cut short.
std::vector<IcoEntry> IcoDirectory(std::string_view ico);

}  // namespace ws
