// The opaque window handle as this back end defines it.
#pragma once

#include <windows.h>

#include "../pixel_rules/shown_pixels.h"
#include "../widgetset.h"

namespace ws {

// The handle the component layer holds for each of our windows.
struct Window {
  enum class Kind { Form, Button, Image };
  explicit Window(Kind k) : kind(k) {}
  Kind kind;
  HWND hwnd = nullptr;
  FormSink* form = nullptr;
  ButtonSink* button = nullptr;
  ImageSink* image = nullptr;
  HWND lastFocus = nullptr;  // forms: the control to focus again on activation
  // Images: the whole client area is invalid and no WM_PAINT has run since.
  // Further invalidations change nothing then, and each would cost a call
  // into the window system.
  bool wholeInvalid = false;
  // Images: the picture changed and the window is to be invalidated when
  // the posted reminder arrives, unless a repaint showed the change first.
  // Invalidating at once would make the next repaint paint everything.
  bool pictureChanged = false;
  bool reminderPosted = false;
  // Images: what the screen was last given, so a repaint asks for the change only.
  ShownPixels shown;
};

namespace win32 {

inline Window* WindowOf(HWND hwnd) {
  return reinterpret_cast<Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

}  // namespace win32
}  // namespace ws
