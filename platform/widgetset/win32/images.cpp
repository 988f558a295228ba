// Image controls: when they are painted, what the screen gets, and their window procedure.
#include "backend.h"

namespace ws::win32 {

// ImageProc paints this window from sink->Picture() on every paint, so the sink has to outlive the
// window.
Window* WidgetSetImpl::CreateImage(Window* parent, const ControlParams& p, ImageSink* sink) {
  auto* w = CreateChild(parent, kImageClass, p, WS_CHILD | WS_VISIBLE, Window::Kind::Image);
  w->image = sink;
  return w;
}

// For an image the redraw is deferred: the picture is marked changed and one reminder is posted.
// If Repaint runs first, only the changed pixels are redrawn; otherwise the reminder invalidates
// the whole client area.
void WidgetSetImpl::Invalidate(Window* w) {
  if (!w) return;
  if (w->kind != Window::Kind::Image) {
    ::InvalidateRect(w->hwnd, nullptr, FALSE);
    return;
  }
  // A whole-area paint is already pending and will show the new picture anyway.
  if (w->wholeInvalid) return;
  w->pictureChanged = true;
  if (!w->reminderPosted) w->reminderPosted = ::PostMessageW(w->hwnd, kPictureChangedMessage, 0, 0) != FALSE;
  // If posting failed, no reminder would ever arrive, so the whole area is invalidated at once.
  if (!w->reminderPosted) InvalidateWhole(w);
}

// dynamic_cast gives null when the picture is not a Surface of this back end, and such a picture
// is neither blitted nor compared.
const Surface* WidgetSetImpl::PictureOf(const Window* w) {
  return w && w->image ? dynamic_cast<const Surface*>(w->image->Picture()) : nullptr;
}

void WidgetSetImpl::InvalidateWhole(Window* w) {
  w->pictureChanged = false;
  w->wholeInvalid = true;
  ::InvalidateRect(w->hwnd, nullptr, FALSE);
}

// Asks the shown-pixels record for the box that differs from what was last painted, and redraws
// only that box synchronously. When there are no usable bits, or a whole-area paint is pending,
// the full window is redrawn instead.
void WidgetSetImpl::Repaint(Window* w) {
  if (!w) return;
  const Surface* picture = PictureOf(w);
  if (!picture || !picture->Bits() || w->wholeInvalid) {
    ::RedrawWindow(w->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return;
  }
  // When the reminder arrives later, it finds nothing left to do.
  w->pictureChanged = false;
  const Rect box = w->shown.Changed(picture->Bits(), picture->Width(), picture->Height(), picture->Width());
  if (box.Left < box.Right) {
    const RECT r{box.Left, box.Top, box.Right, box.Bottom};
    ::RedrawWindow(w->hwnd, &r, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  } else {
    ::UpdateWindow(w->hwnd);  // what else is invalid still paints now
  }
}

// With a null window the client rectangle stays zero, so the surface is empty with no DC, and the
// window is never touched.
std::unique_ptr<DrawingSurface> WidgetSetImpl::GrabWindow(Window* w) {
  RECT client{};
  if (w) ::GetClientRect(w->hwnd, &client);
  auto grab = std::make_unique<Surface>(client.right, client.bottom);
  if (grab->DC()) {
    HDC src = ::GetDC(w->hwnd);
    ::BitBlt(grab->DC(), 0, 0, client.right, client.bottom, src, 0, 0, SRCCOPY);
    ::ReleaseDC(w->hwnd, src);
  }
  return grab;
}

std::unique_ptr<DrawingSurface> WidgetSetImpl::CreateSurface(int width, int height) {
  return std::make_unique<Surface>(width, height);
}

LRESULT CALLBACK WidgetSetImpl::ImageProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  try {
    Window* w = WindowOf(hwnd);
    const Surface* picture = PictureOf(w);
    switch (msg) {
      case WM_ERASEBKGND: {
        RECT client{};
        ::GetClientRect(hwnd, &client);
        // Covered by the picture: no erase, no flicker.
        if (picture && picture->Width() >= client.right && picture->Height() >= client.bottom) return 1;
        break;
      }
      // Clears the flag so the next Invalidate can post again, and invalidates everything only if
      // no Repaint or full paint has shown the change in the meantime.
      case kPictureChangedMessage:
        if (w) {
          w->reminderPosted = false;
          if (w->pictureChanged) InvalidateWhole(w);
        }
        return 0;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hwnd, &ps);  // validates the whole window
        if (w) {
          w->wholeInvalid = false;
          RECT client{};
          ::GetClientRect(hwnd, &client);
          // Only a paint that covers the whole client area is known to have shown the changed
          // picture.
          if (ps.rcPaint.left <= 0 && ps.rcPaint.top <= 0 && ps.rcPaint.right >= client.right &&
              ps.rcPaint.bottom >= client.bottom)
            w->pictureChanged = false;
        }
        if (picture && picture->DC()) {
          const RECT& r = ps.rcPaint;
          ::BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, picture->DC(), r.left, r.top,
                   SRCCOPY);
          // Records what the screen now holds for these pixels, which the next Repaint compares
          // against.
          if (w && picture->Bits())
            w->shown.Painted(picture->Bits(), picture->Width(), picture->Height(), picture->Width(),
                             {r.left, r.top, r.right, r.bottom});
        }
        ::EndPaint(hwnd, &ps);
        return 0;
      }
      default:
        break;
    }
  } catch (...) {
  }
  return ::DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace ws::win32
