// Counting the GDI objects this back end makes and frees.
#pragma once

#include <windows.h>

#include "widget_set.h"

namespace ws::win32 {

extern GdiObjectCount gdiCount;

template <class H>
H Counted(H h) {
  if (h) ++gdiCount.Created;
  return h;
}
void FreeObject(HGDIOBJ h);
void FreeDC(HDC dc);
void FreeIcon(HICON icon);

}  // namespace ws::win32
