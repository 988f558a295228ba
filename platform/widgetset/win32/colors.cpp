#include "colors.h"

namespace ws::win32 {

COLORREF Resolve(Color c) {
  if (c & kSystemColorFlag) return ::GetSysColor(static_cast<int>(c & 0xFF));
  return c & 0x00FFFFFF;
}

}  // namespace ws::win32
