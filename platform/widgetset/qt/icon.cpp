#include "icon.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QStyle>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "../pixel_rules/ico_directory.h"

namespace ws::qt {
namespace {

// The image to show at size x size: that size itself, else the smallest
// larger one (scaled down), else the largest; more colours break ties.
int BestIcoEntry(const std::vector<IcoEntry>& entries, int size) {
  int best = -1;
  const auto rank = [size](const IcoEntry& e) {
    const int side = std::max(e.width, e.height);
    const int distance = side == size ? 0 : side > size ? side - size : 100000 - side;
    return std::pair{distance, -e.bitCount};
  };
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    if (entries[static_cast<std::size_t>(i)].size == 0) continue;
    if (best < 0 ||
        rank(entries[static_cast<std::size_t>(i)]) < rank(entries[static_cast<std::size_t>(best)]))
      best = i;
  }
  return best;
}

// One image of the file. PNG and 32-bit images directly, taking the alpha
// channel as it is (as Qt's ICO reader does); other kinds of bitmap through
// that reader.
QImage DecodeIcoImage(std::string_view ico, const std::vector<IcoEntry>& entries, int index) {
  const IcoEntry& e = entries[static_cast<std::size_t>(index)];
  const char* data = ico.data() + e.offset;
  if (e.size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0)
    return QImage::fromData(reinterpret_cast<const uchar*>(data), static_cast<int>(e.size), "PNG");
  const std::string_view dib(data, e.size);
  if (dib.size() >= 40) {
    const std::uint32_t headerSize = IcoU32(dib, 0);
    const auto width = static_cast<std::int32_t>(IcoU32(dib, 4));
    const auto height = static_cast<std::int32_t>(IcoU32(dib, 8)) / 2;  // colour rows, then the mask's
    const unsigned bits = IcoU16(dib, 14);
    const std::uint32_t compression = IcoU32(dib, 16);
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(width);
    const std::size_t maskRowBytes = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    if (headerSize >= 40 && bits == 32 && compression == 0 && width > 0 && width <= 256 && height > 0 &&
        height <= 256 &&
        headerSize + (rowBytes + maskRowBytes) * static_cast<std::size_t>(height) <= dib.size()) {
      QImage image(width, height, QImage::Format_ARGB32);
      for (int y = 0; y < height; ++y) {
        // Rows run bottom to top; each pixel is blue, green, red, alpha.
        const auto* src = reinterpret_cast<const unsigned char*>(dib.data()) + headerSize +
                          rowBytes * static_cast<std::size_t>(height - 1 - y);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, src += 4) {
          line[x] = qRgba(src[2], src[1], src[0], src[3]);
        }
      }
      return image;
    }
  }
  QByteArray bytes = QByteArray::fromRawData(ico.data(), static_cast<qsizetype>(ico.size()));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "ico");
  if (index > 0 && !reader.jumpToImage(index)) return {};
  return reader.read();
}

}  // namespace

QIcon IconFromFile(std::string_view icoBytes) {
  // The images best suited to the large and the small icon size; the
  // others are never decoded.
  const std::vector<IcoEntry> entries = IcoDirectory(icoBytes);
  QIcon icon;
  std::set<int> taken;
  for (const QStyle::PixelMetric metric : {QStyle::PM_LargeIconSize, QStyle::PM_SmallIconSize}) {
    const int best = BestIcoEntry(entries, QApplication::style()->pixelMetric(metric));
    if (best < 0 || !taken.insert(best).second) continue;
    const QImage image = DecodeIcoImage(icoBytes, entries, best);
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

}  // namespace ws::qt
