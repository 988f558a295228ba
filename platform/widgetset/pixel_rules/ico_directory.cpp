/*
 * Reads an ICO file's 6-byte header and its 16-byte directory entries into IcoEntry values, using
 * the little-endian readers IcoU16 and IcoU32; the image bytes themselves are only located, never
 * read.
 */
#include "ico_directory.h"

namespace ws {

unsigned IcoU16(std::string_view b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned>(static_cast<unsigned char>(b[at + 1]))
                                                 << 8;
}

std::uint32_t IcoU32(std::string_view b, std::size_t at) {
  return IcoU16(b, at) | std::uint32_t{IcoU16(b, at + 2)} << 16;
}

std::vector<IcoEntry> IcoDirectory(std::string_view ico) {
  std::vector<IcoEntry> entries;
  // Header: a reserved word that must be 0, then type 1 for an icon, then the entry count at byte
  // 4.
  if (ico.size() < 6 || IcoU16(ico, 0) != 0 || IcoU16(ico, 2) != 1) return entries;
  const unsigned count = IcoU16(ico, 4);
  // Every entry must fit, or none is returned; for example, 3 entries need 6 + 3 * 16 = 54 bytes.
  if (ico.size() < 6 + 16 * std::size_t{count}) return entries;
  for (unsigned i = 0; i < count; ++i) {
    const std::size_t at = 6 + 16 * std::size_t{i};
    IcoEntry e;
    // A width or height of 0 stands for 256.
    e.width = static_cast<unsigned char>(ico[at]) ? static_cast<unsigned char>(ico[at]) : 256;
    e.height = static_cast<unsigned char>(ico[at + 1]) ? static_cast<unsigned char>(ico[at + 1]) : 256;
    e.bitCount = static_cast<int>(IcoU16(ico, at + 6));
    e.size = IcoU32(ico, at + 8);
    e.offset = IcoU32(ico, at + 12);
    // Tested in this order so that no sum can overflow: first the offset against the file, then
    // the size against what lies past the offset.
    if (e.offset > ico.size() || e.size > ico.size() - e.offset) e.size = 0;
    entries.push_back(e);
  }
  return entries;
}

}  // namespace ws
