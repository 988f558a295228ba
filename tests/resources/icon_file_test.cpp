// The checked-in icon file against its fixed layout, and the embedded copy
// the start-up registers.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <string_view>
#include <vector>

#include "classes/resource_list.h"
#include "icon_data.h"
#include "test_files.h"

namespace resource_tests {
namespace {

// The file is read on first use only. Every later call returns the same string.
const std::string& IconFile() {
  static const std::string bytes = ReadFile(MAINICON_PATH);
  return bytes;
}

// Cuts one image out of the file by the row's offset and size. substr shortens a size that runs
// past the end.
std::string Image(const IconLayoutRow& row) { return IconFile().substr(row.offset, row.size); }

std::string Describe(const IconLayoutRow& row) { return std::to_string(row.pixels) + " px image"; }

TEST(IconFile, HeaderDeclaresSixIcons) {
  const std::string& ico = IconFile();
  ASSERT_EQ(ico.size(), kIconFileSize);
  EXPECT_EQ(U16(ico, 0), 0u) << "reserved";
  EXPECT_EQ(U16(ico, 2), 1u) << "type: icon";
  EXPECT_EQ(U16(ico, 4), 6u) << "number of images";
}

TEST(IconFile, DirectoryEntriesMatchTheLayout) {
  const std::string& ico = IconFile();
  // The first image must start right after the 6-byte header and six 16-byte directory entries: 6
  // + 96 = 102.
  std::uint32_t next = 6 + 6 * 16;
  for (size_t i = 0; i < std::size(kIconLayout); ++i) {
    const IconLayoutRow& row = kIconLayout[i];
    SCOPED_TRACE(Describe(row));
    const size_t e = 6 + 16 * i;
    // 256 does not fit in the byte field, so the entry stores 0 for it.
    EXPECT_EQ(U8(ico, e + 0), row.pixels == 256 ? 0u : static_cast<unsigned>(row.pixels)) << "width";
    EXPECT_EQ(U8(ico, e + 1), row.pixels == 256 ? 0u : static_cast<unsigned>(row.pixels)) << "height";
    EXPECT_EQ(U8(ico, e + 2), 0u) << "colour count";
    EXPECT_EQ(U8(ico, e + 3), 0u) << "reserved";
    EXPECT_EQ(U16(ico, e + 4), 1u) << "planes";
    EXPECT_EQ(U16(ico, e + 6), 32u) << "bits per pixel";
    EXPECT_EQ(U32(ico, e + 8), row.size) << "image size";
    EXPECT_EQ(U32(ico, e + 12), row.offset) << "image offset";
    EXPECT_EQ(row.offset, next) << "images lie back to back";
    next = row.offset + row.size;
  }
  EXPECT_EQ(next, ico.size()) << "the last image ends the file";
}

// Walks the PNG's chunks; checks every CRC and the chunk order.
struct PngChunk {
  std::string type;
  std::string data;
};
// Starts after the 8-byte signature. Each chunk is a 4-byte length, a 4-byte type, the data and a
// 4-byte CRC, so it takes 12 bytes plus its length. body holds the type and data, which is what
// the CRC covers.
std::vector<PngChunk> PngChunks(const std::string& png) {
  std::vector<PngChunk> chunks;
  size_t at = 8;
  while (at < png.size()) {
    const std::uint32_t length = BigEndian32(png, at);
    // The first test ensures 12 bytes remain, so png.size() - at - 12 cannot wrap in the second.
    // Comparing by subtraction also avoids overflow in at + 12 + length.
    if (png.size() - at < 12 || length > png.size() - at - 12) {
      ADD_FAILURE() << "chunk at " << at << " runs past the end";
      break;
    }
    const std::string body = png.substr(at + 4, 4 + length);
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    EXPECT_EQ(BigEndian32(png, at + 8 + length), crc) << "CRC of chunk " << body.substr(0, 4);
    chunks.push_back({body.substr(0, 4), body.substr(4)});
    at += 12 + length;
  }
  return chunks;
}

// kIconLayout's first row is taken as the 256-pixel PNG. The IHDR fields are checked byte by byte.
TEST(IconFile, LargestImageIsA256PixelRgbaPng) {
  const std::string png = Image(kIconLayout[0]);
  ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  const std::vector<PngChunk> chunks = PngChunks(png);
  ASSERT_GE(chunks.size(), 3u);
  ASSERT_EQ(chunks.front().type, "IHDR");
  const std::string& ihdr = chunks.front().data;
  ASSERT_EQ(ihdr.size(), 13u);
  EXPECT_EQ(BigEndian32(ihdr, 0), 256u) << "width";
  EXPECT_EQ(BigEndian32(ihdr, 4), 256u) << "height";
  EXPECT_EQ(U8(ihdr, 8), 8u) << "bit depth";
  EXPECT_EQ(U8(ihdr, 9), 6u) << "colour type: RGB with alpha";
  EXPECT_EQ(U8(ihdr, 10), 0u) << "compression";
  EXPECT_EQ(U8(ihdr, 11), 0u) << "filter method";
  EXPECT_EQ(U8(ihdr, 12), 0u) << "interlace";
  EXPECT_EQ(chunks.back().type, "IEND") << "IEND closes the image, at its very end";

  // The picture data inflates to exactly 256 filtered rows of 256 RGBA pixels.
  std::string compressed;
  for (const PngChunk& c : chunks)
    if (c.type == "IDAT") compressed += c.data;
  // Each row is one filter byte plus 256 × 4 bytes, 262400 in all. The spare byte lets a stream
  // that is one byte too long still inflate and then fail the size check below.
  std::string raw(256 * (1 + 256 * 4) + 1, '\0');
  uLongf raw_size = raw.size();
  ASSERT_EQ(
      uncompress(reinterpret_cast<Bytef*>(raw.data()), &raw_size,
                 reinterpret_cast<const Bytef*>(compressed.data()), static_cast<uLong>(compressed.size())),
      Z_OK);
  ASSERT_EQ(raw_size, 256u * (1 + 256 * 4));
  // PNG row filter types run from 0 to 4.
  for (size_t row = 0; row < 256; ++row)
    EXPECT_LE(U8(raw, row * (1 + 256 * 4)), 4u) << "filter of row " << row;
}

TEST(IconFile, BitmapImagesHaveHeaderColourRowsAndPaddedMask) {
  for (const IconLayoutRow& row : kIconLayout) {
    if (row.png) continue;
    SCOPED_TRACE(Describe(row));
    const std::string bmp = Image(row);
    const auto side = static_cast<std::uint32_t>(row.pixels);
    EXPECT_EQ(U32(bmp, 0), 40u) << "header size";
    EXPECT_EQ(U32(bmp, 4), side) << "width";
    EXPECT_EQ(U32(bmp, 8), 2 * side) << "height: colour rows plus mask rows";
    EXPECT_EQ(U16(bmp, 12), 1u) << "planes";
    EXPECT_EQ(U16(bmp, 14), 32u) << "bits per pixel";
    EXPECT_EQ(U32(bmp, 16), 0u) << "compression";
    EXPECT_EQ(U32(bmp, 20), 0u) << "image size field";
    // The mask holds one bit per pixel, with each row padded to a multiple of 4 bytes. For side 16
    // that gives 2 bytes padded to 4; for side 32, 4 bytes.
    const std::uint32_t mask_stride = (side / 8 + 3) / 4 * 4;
    // 40-byte header, then 4 bytes per colour pixel, then the mask rows, with nothing after them.
    ASSERT_EQ(bmp.size(), 40 + side * side * 4 + mask_stride * side);

    // Mask bit set exactly where the colour pixel is fully transparent; the
    // padding bits stay clear. Rows of both parts run bottom up alike.
    const size_t mask = 40 + side * side * 4;
    int transparent = 0, opaque = 0;
    for (std::uint32_t y = 0; y < side; ++y) {
      for (std::uint32_t x = 0; x < mask_stride * 8; ++x) {
        // x / 8 picks the byte within the mask row, and the bits run from the most significant one
        // down.
        const bool bit = (U8(bmp, mask + y * mask_stride + x / 8) >> (7 - x % 8)) & 1;
        if (x >= side) {
          EXPECT_FALSE(bit) << "padding bit " << x << " of mask row " << y;
          continue;
        }
        // The fourth byte of each colour pixel is alpha. The same y indexes both parts, since both
        // run bottom up.
        const std::uint32_t alpha = U8(bmp, 40 + (y * side + x) * 4 + 3);
        EXPECT_EQ(bit, alpha == 0) << "pixel " << x << "," << y << " alpha " << alpha;
        transparent += alpha == 0;
        opaque += alpha == 255;
      }
    }
    EXPECT_GT(transparent, 0) << "the background is transparent";
    // More than an eighth of the pixels must be fully opaque.
    EXPECT_GT(opaque, static_cast<int>(side * side / 8)) << "the picture is there";
  }
}

TEST(EmbeddedIcon, IsTheFileIn82Pieces) {
  const auto pieces = resources::MainIconPieces();
  ASSERT_EQ(pieces.size(), 82u);
  std::string joined;
  for (const std::string_view p : pieces) joined += p;
  EXPECT_TRUE(joined == IconFile()) << "the pieces join to " << joined.size() << " bytes unlike the file";
}

class ResourceListTest : public ::testing::Test {
 protected:
  // Each test runs between classes_unit's Initialization and Finalization.
  void SetUp() override { classes_unit::Initialization(); }
  void TearDown() override { classes_unit::Finalization(); }
};

// Cuts bytes into pieces of the given length, the last one possibly shorter. Empty input gives no
// pieces.
std::vector<std::string> Split(const std::string& bytes, size_t piece) {
  std::vector<std::string> pieces;
  for (size_t at = 0; at < bytes.size(); at += piece) pieces.push_back(bytes.substr(at, piece));
  return pieces;
}

// However the value is split, Add must join it into the whole file. The lower-case type "ico" is
// expected back as "ICO".
TEST_F(ResourceListTest, IconEntryIsTheWholeFileWhateverTheSplit) {
  const struct {
    const char* name;
    std::vector<std::string> pieces;
  } splits[] = {
      {"one piece", {IconFile()}},
      {"the embedded 82 pieces, copied",
       {resources::MainIconPieces().begin(), resources::MainIconPieces().end()}},
      {"single bytes", Split(IconFile(), 1)},
  };
  for (const auto& split : splits) {
    SCOPED_TRACE(split.name);
    ResourceList()->Clear();
    ResourceList()->Add("MAINICON", "ico", split.pieces);
    ASSERT_EQ(ResourceList()->Count(), 1);
    const TLResource* entry = ResourceList()->Find("MAINICON");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Name, "MAINICON");
    EXPECT_EQ(entry->ValueType, "ICO");
    EXPECT_TRUE(entry->Value == IconFile()) << "value of " << entry->Value.size() << " bytes";
  }
}

// As the start-up registers it: the entry is the embedded file itself, not a copy.
TEST_F(ResourceListTest, EmbeddedIconEntryIsTheExecutablesOwnBytes) {
  ResourceList()->Add("MAINICON", "ICO", resources::MainIconPieces());
  const TLResource* entry = ResourceList()->Find("MAINICON");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->ValueType, "ICO");
  EXPECT_TRUE(entry->Value == IconFile()) << "value of " << entry->Value.size() << " bytes";
  // Equal data() pointers show that Add kept the embedded bytes where they lie. A copied value
  // would pass the content check above but fail here.
  EXPECT_EQ(entry->Value.data(), resources::MainIconPieces().front().data()) << "a copy";
}

}  // namespace
}  // namespace resource_tests
