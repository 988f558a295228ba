// Draws the application icon and writes the icon file both programs embed.
// Regenerate (from the source root): BUILD/resources/icon_generator/icon_generator resources/mainicon.ico
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "artwork.h"
#include "icon_file.h"

namespace {
// The PNG holding the 256-pixel image has this fixed size, which keeps the
// file's layout, and with it every offset, the same whatever the artwork.
constexpr std::size_t kPngSize = 37346;
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.ico\n", argv[0]);
    return 2;
  }
  try {
    std::vector<icon_generator::IconImage> images;
    images.push_back({256, icon_generator::EncodePng(icon_generator::DrawIcon(256), kPngSize)});
    for (int size : {128, 64, 48, 32, 16})
      images.push_back({size, icon_generator::EncodeIconBitmap(icon_generator::DrawIcon(size))});
    const std::string ico = icon_generator::EncodeIco(images);

    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(ico.data(), static_cast<std::streamsize>(ico.size()));
    out.close();
    if (!out) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  return 0;
}
