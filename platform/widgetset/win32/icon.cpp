// The big and the small icon from an ICO file's bytes.
#include <cstddef>
#include <cstring>
#include <vector>

#include "../pixel_rules/ico_directory.h"
#include "backend.h"
#include "gdi_objects.h"

namespace ws::win32 {

// The file's 16-byte directory entries are copied into 14-byte resource entries whose last two
// bytes hold the id i + 1 instead of an offset, so the id the system picks for cx x cy leads back
// to entries[id - 1]; with three images, id 2 selects the second.
HICON WidgetSetImpl::IconFromFile(std::string_view ico, int cx, int cy) {
  const std::vector<IcoEntry> entries = IcoDirectory(ico);
  if (entries.empty()) return nullptr;
  const size_t count = entries.size();
  std::vector<BYTE> dir(6 + 14 * count);
  std::memcpy(dir.data(), ico.data(), 6);
  for (size_t i = 0; i < count; ++i) {
    BYTE* e = dir.data() + 6 + 14 * i;
    std::memcpy(e, ico.data() + 6 + 16 * i, 12);  // sizes, colours, planes, bits, bytes in image
    const WORD id = static_cast<WORD>(i + 1);
    std::memcpy(e + 12, &id, 2);
  }
  const int id = ::LookupIconIdFromDirectoryEx(dir.data(), TRUE, cx, cy, LR_DEFAULTCOLOR);
  if (id < 1 || static_cast<size_t>(id) > count) return nullptr;
  const IcoEntry& chosen = entries[static_cast<size_t>(id - 1)];
  if (chosen.size == 0) return nullptr;
  std::vector<BYTE> image(ico.begin() + static_cast<std::ptrdiff_t>(chosen.offset),
                          ico.begin() + static_cast<std::ptrdiff_t>(chosen.offset + chosen.size));
  // The chosen image's bytes go in as one icon resource; Counted adds the icon to the tally that
  // FreeIcon later balances.
  return Counted(::CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), TRUE, 0x00030000,
                                            cx, cy, LR_DEFAULTCOLOR));
}

}  // namespace ws::win32
