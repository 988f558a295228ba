// Win32 and GDI back end of the widget-set interface (mingw-w64, i386).
//
// Implemented:
//  [x] Application window: hidden, titled with the application title; its
//      class icon is the executable's "MAINICON" group (IDI_APPLICATION without one).
//  [x] Forms: WS_OVERLAPPEDWINDOW, outer corner at (Left, Top), client area
//      exactly ClientWidth x ClientHeight, button-face background, UTF-16 caption,
//      big and small icons picked from the application's ICO bytes.
//      WM_CLOSE asks FormSink::CloseRequested and destroys nothing.
//  [x] Buttons: BS_PUSHBUTTON | WS_TABSTOP with the message font; BN_CLICKED
//      -> ButtonSink::Clicked; Tab, Space and Enter through IsDialogMessage.
//  [x] Images: a child window that paints ImageSink::Picture() unscaled at (0, 0).
//  [x] Drawing surfaces: 32-bpp top-down DIB sections drawn with GDI; pens and
//      brushes cached per surface; coordinates clamped before they reach GDI.
//  [x] Timers: SetTimer on a hidden window; StopTimer drops queued WM_TIMERs.
//  [x] Event loop with IsDialogMessage, ProcessMessages, Terminate, message box,
//      window info and grabbing the client area as shown.
//  [ ] Menus, other controls, printing: not needed.
//
// No Win32 type appears here: windows are the opaque ws::Window handles.
//
// Files, one concern each:
//   widget_set.cpp   start and stop, the application's icons, message box
//   windows.cpp      forms and buttons, the form's window procedure
//   images.cpp       image controls: invalidating, repainting, painting
//   event_loop.cpp   timers and the event loop
//   surface.*        drawing surfaces on DIB sections
//   icon.cpp         icons from an ICO file
//   gdi_objects.*    counting what is made and freed
//   colors.*, text.* colours, strings and the message font in Win32's terms
#pragma once

#include <cstdint>

#include "../widgetset.h"

namespace ws::win32 {

// GDI objects (pens, brushes, bitmaps, DCs, icons) this back end has made
// and freed since the process started. Wine does not always report
// GetGuiResources, so leaks are counted here.
struct GdiObjectCount {
  std::int64_t Created = 0;
  std::int64_t Freed = 0;
  std::int64_t Live() const { return Created - Freed; }
};
GdiObjectCount GdiObjects();

}  // namespace ws::win32
