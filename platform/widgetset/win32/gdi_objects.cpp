/*
 * Keeps the process-wide tally of GDI objects; a handle counts as freed only when the system
 * reports that its deletion succeeded.
 */
#include "gdi_objects.h"

namespace ws::win32 {

GdiObjectCount gdiCount;

void FreeObject(HGDIOBJ h) {
  if (h && ::DeleteObject(h)) ++gdiCount.Freed;
}
void FreeDC(HDC dc) {
  if (dc && ::DeleteDC(dc)) ++gdiCount.Freed;
}
void FreeIcon(HICON icon) {
  if (icon && ::DestroyIcon(icon)) ++gdiCount.Freed;
}

GdiObjectCount GdiObjects() { return gdiCount; }

}  // namespace ws::win32
