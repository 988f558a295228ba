/*
 * Put goes through its checks in order: the X11 platform, an unscaled screen, a created top window
 * and an uncovered control. It sets up the X window once through UseWindow, merges the changed box
 * from ShownPixels with the exposures read on a second connection, and sends the result in one
 * xcb_put_image. Any false return leaves the drawing to Qt's paint. Painted is the counterpart for
 * Qt's own paints: it drains the pending exposures and records the painted area in ShownPixels.
 */
#include "direct_painter.h"

#include <qguiapplication_platform.h>

#include <QApplication>
#include <QGuiApplication>
#include <QObject>
#include <QPoint>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "surface.h"

namespace ws::qt {

DirectPainter::~DirectPainter() {
  ReleaseGc();
  // The exposure connection is ours, opened by UseWindow. The GC lives on Qt's connection and is
  // freed first.
  if (exposures_) xcb_disconnect(exposures_);
}

bool DirectPainter::Put(QWidget* control, ImageSink* sink) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !control->isVisible()) return false;
  const auto* s = dynamic_cast<const QtSurface*>(sink ? sink->Picture() : nullptr);
  if (!s) return false;
  // Qt scales the picture to the screen in its own way; its paint shows it as expected.
  if (control->devicePixelRatio() != 1.0) return false;
  QWidget* top = control->window();
  if (!top->testAttribute(Qt::WA_WState_Created) || !Uncovered(control)) return false;
  // The offscreen platform may answer for X11 too, without a connection.
  xcb_connection_t* c = x11->connection();
  if (!c || QGuiApplication::platformName() != QLatin1String("xcb")) return false;
  const auto win = static_cast<xcb_window_t>(top->winId());
  // The depth check, GC and exposure mask are set up only when the top window's id differs from
  // the last one.
  if (win != window_) UseWindow(c, win);
  // A connection that broke after setup also falls back to Qt.
  if (!direct_ || xcb_connection_has_error(exposures_)) return false;
  const QRect area = control->rect().intersected(QRect(0, 0, s->Width(), s->Height()));
  // No part of the picture lies within the control; this counts as done.
  if (area.isEmpty()) return true;
  const QImage& img = s->Image();
  // The row length in 32-bit pixels, used by ShownPixels and by the row copy below.
  const int stride = static_cast<int>(img.bytesPerLine() / 4);
  const QPoint at = control->mapTo(top, QPoint(0, 0));
  // Runs on every Put that gets this far, so the copy keeps up with each frame even when only
  // exposures are sent.
  const Rect changed = shown_.Changed(Pixels(img), img.width(), img.height(), stride);
  // Exposures come in window coordinates; shifting by the control's offset puts them in picture
  // coordinates. For example, with the control at (10, 20), an exposure at (15, 25) becomes (5,
  // 5).
  QRect send = TakeExposed().translated(-at);
  if (changed.Left < changed.Right)
    send |= QRect(changed.Left, changed.Top, changed.Right - changed.Left, changed.Bottom - changed.Top);
  // Clipped to the control and the picture, so exposures elsewhere in the window are left to Qt.
  send &= area;
  if (send.isEmpty()) return true;
  const auto width = static_cast<std::size_t>(send.width()), height = static_cast<std::size_t>(send.height());
  // For example, a 100 x 50 box is 20000 bytes, so the check below asks for (28 + 20000) / 4 =
  // 5007 four-byte units.
  const std::size_t bytes = width * height * 4;
  // The request's header (with the length that BIG-REQUESTS adds) and the
  // pixels, in 4-byte units. Beyond that, Qt's repaint paints it all.
  if ((28 + bytes) / 4 > xcb_get_maximum_request_length(c)) return false;
  const std::uint32_t* rows = Pixels(img) + static_cast<std::size_t>(send.top()) * stride + send.left();
  // A box narrower than a picture row has rows that are not contiguous, so they are packed into
  // rows_, which is reused from frame to frame.
  if (width != static_cast<std::size_t>(stride)) {
    rows_.resize(width * height);
    for (std::size_t y = 0; y < height; ++y)
      std::memcpy(&rows_[y * width], rows + y * static_cast<std::size_t>(stride), width * 4);
    rows = rows_.data();
  }
  // Sends a depth-24 Z-pixmap, which UseWindow checked is 32 bits per pixel and LSB first, at the
  // box's position in window coordinates.
  xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, win, gc_, static_cast<std::uint16_t>(width),
                static_cast<std::uint16_t>(height), static_cast<std::int16_t>(at.x() + send.left()),
                static_cast<std::int16_t>(at.y() + send.top()), 0, 24, static_cast<std::uint32_t>(bytes),
                reinterpret_cast<const std::uint8_t*>(rows));
  // Flushed so that the frame goes out now rather than when xcb's buffer fills.
  xcb_flush(c);
  return true;
}

void DirectPainter::Painted(const QImage& img, const QRect& area) {
  // What was exposed is Qt's to paint now; not to send again at the next Put.
  TakeExposed();
  // QRect's right() and bottom() are inclusive, hence the + 1 for Rect's exclusive edges.
  shown_.Painted(Pixels(img), img.width(), img.height(), static_cast<int>(img.bytesPerLine() / 4),
                 {area.left(), area.top(), area.right() + 1, area.bottom() + 1});
}

bool DirectPainter::Uncovered(const QWidget* control) {
  // A visible child widget would be painted over by the pixels sent directly.
  for (const QObject* child : control->children()) {
    const auto* w = qobject_cast<const QWidget*>(child);
    if (w && !w->isWindow() && w->isVisible()) return false;
  }
  // Walks up to the top-level window. Each ancestor must contain its child whole, and no sibling
  // stacked above may overlap it.
  for (const QWidget* w = control; !w->isWindow(); w = w->parentWidget()) {
    const QWidget* parent = w->parentWidget();
    // A widget that is not a window yet has no parent gives up.
    if (!parent) return false;
    if (!parent->rect().contains(w->geometry())) return false;
    // Later siblings are stacked above.
    const QObjectList& siblings = parent->children();
    // Stops at w, so only siblings after it in the list are checked; widgets that are windows of
    // their own are skipped.
    for (auto it = siblings.rbegin(); it != siblings.rend() && *it != w; ++it) {
      const auto* other = qobject_cast<const QWidget*>(*it);
      if (other && !other->isWindow() && other->isVisible() && other->geometry().intersects(w->geometry()))
        return false;
    }
  }
  return true;
}

void DirectPainter::UseWindow(xcb_connection_t* c, xcb_window_t win) {
  ReleaseGc();
  window_ = win;
  direct_ = false;
  // The window must have depth 24. xcb allocates the reply with malloc, hence free.
  if (xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, win), nullptr)) {
    direct_ = g->depth == 24;
    std::free(g);
  }
  const xcb_setup_t* setup = xcb_get_setup(c);
  bool fits = false;
  // The last depth-24 format listed decides.
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
    if (it.data->depth == 24) fits = it.data->bits_per_pixel == 32;
  // Pixels go as they lie in memory, so the server must take 32 bits per pixel in little-endian
  // byte order.
  direct_ = direct_ && fits && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
  if (!direct_) return;
  // Exposures come on a connection of our own too: Qt's wait in its queue
  // until the handler returns. Each client selects its own events.
  if (!exposures_) exposures_ = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(exposures_)) {
    direct_ = false;
    return;
  }
  const std::uint32_t mask = XCB_EVENT_MASK_EXPOSURE;
  // Selects exposure events only on our own connection, for this window.
  xcb_change_window_attributes(exposures_, win, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(exposures_);
  // The GC is made on Qt's connection, which is where the images are sent.
  gc_ = xcb_generate_id(c);
  xcb_create_gc(c, gc_, win, 0, nullptr);
}

QRect DirectPainter::TakeExposed() {
  QRect exposed;
  if (!exposures_) return exposed;
  while (xcb_generic_event_t* e = xcb_poll_for_event(exposures_)) {
    // The top bit marks an event sent by another client; it is masked off so that such events
    // count too.
    if ((e->response_type & 0x7F) == XCB_EXPOSE) {
      const auto* x = reinterpret_cast<const xcb_expose_event_t*>(e);
      // Exposures still queued for an earlier window are discarded.
      if (x->window == window_) exposed |= QRect(x->x, x->y, x->width, x->height);
    }
    std::free(e);
  }
  return exposed;
}

void DirectPainter::ReleaseGc() {
  // gc_ is 0 when no GC was created or it was already released.
  if (!gc_) return;
  // When qApp or its connection is already gone, the GC is not freed here.
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (xcb_connection_t* c = x11 ? x11->connection() : nullptr) xcb_free_gc(c, gc_);
  gc_ = 0;
}

}  // namespace ws::qt
