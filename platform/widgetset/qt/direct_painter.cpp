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

bool DirectPainter::Put(QWidget* control, ImageSink* sink) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !control->isVisible()) return false;
  const auto* s = dynamic_cast<const QtSurface*>(sink ? sink->Picture() : nullptr);
  if (!s) return false;
  QWidget* top = control->window();
  if (!top->testAttribute(Qt::WA_WState_Created) || !Uncovered(control)) return false;
  // The offscreen platform may answer for X11 too, without a connection.
  xcb_connection_t* c = x11->connection();
  if (!c || QGuiApplication::platformName() != QLatin1String("xcb")) return false;
  const auto win = static_cast<xcb_window_t>(top->winId());
  if (win != window_) UseWindow(c, win);
  if (!direct_) return false;
  const QRect area = control->rect().intersected(QRect(0, 0, s->Width(), s->Height()));
  if (area.isEmpty()) return true;
  const QImage& img = s->Image();
  const int stride = static_cast<int>(img.bytesPerLine() / 4);
  const Rect changed = shown_.Changed(Pixels(img), img.width(), img.height(), stride);
  const Rect box{std::max(changed.Left, area.left()), std::max(changed.Top, area.top()),
                 std::min(changed.Right, area.right() + 1), std::min(changed.Bottom, area.bottom() + 1)};
  if (box.Left >= box.Right || box.Top >= box.Bottom) return true;
  const QPoint at = control->mapTo(top, QPoint(0, 0));
  const int width = box.Right - box.Left;
  // In bands of at most 64 KiB: the request size limit, and a small buffer
  // even when everything changed.
  const std::uint32_t maxBytes = std::min(xcb_get_maximum_request_length(c) * 4u - 64u, 65536u);
  const int band = std::max(1, static_cast<int>(maxBytes / (static_cast<std::uint32_t>(width) * 4u)));
  rows_.resize(static_cast<std::size_t>(width) *
               static_cast<std::size_t>(std::min(band, box.Bottom - box.Top)));
  for (int y = box.Top; y < box.Bottom; y += band) {
    const int n = std::min(band, box.Bottom - y);
    for (int r = 0; r < n; ++r)
      std::memcpy(&rows_[static_cast<std::size_t>(r) * width], Pixels(img) + (y + r) * stride + box.Left,
                  static_cast<std::size_t>(width) * 4);
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, win, gc_, static_cast<std::uint16_t>(width),
                  static_cast<std::uint16_t>(n), static_cast<std::int16_t>(at.x() + box.Left),
                  static_cast<std::int16_t>(at.y() + y), 0, 24,
                  static_cast<std::uint32_t>(static_cast<std::size_t>(n) * width * 4),
                  reinterpret_cast<const std::uint8_t*>(rows_.data()));
  }
  xcb_flush(c);
  return true;
}

void DirectPainter::Painted(const QImage& img, const QRect& area) {
  shown_.Painted(Pixels(img), img.width(), img.height(), static_cast<int>(img.bytesPerLine() / 4),
                 {area.left(), area.top(), area.right() + 1, area.bottom() + 1});
}

bool DirectPainter::Uncovered(const QWidget* control) {
  for (const QObject* child : control->children()) {
    const auto* w = qobject_cast<const QWidget*>(child);
    if (w && !w->isWindow() && w->isVisible()) return false;
  }
  for (const QWidget* w = control; !w->isWindow(); w = w->parentWidget()) {
    const QWidget* parent = w->parentWidget();
    if (!parent) return false;
    if (!parent->rect().contains(w->geometry())) return false;
    // Later siblings are stacked above.
    const QObjectList& siblings = parent->children();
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
  if (xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, win), nullptr)) {
    direct_ = g->depth == 24;
    std::free(g);
  }
  const xcb_setup_t* setup = xcb_get_setup(c);
  bool fits = false;
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
    if (it.data->depth == 24) fits = it.data->bits_per_pixel == 32;
  direct_ = direct_ && fits && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
  if (direct_) {
    gc_ = xcb_generate_id(c);
    xcb_create_gc(c, gc_, win, 0, nullptr);
  }
}

void DirectPainter::ReleaseGc() {
  if (!gc_) return;
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (xcb_connection_t* c = x11 ? x11->connection() : nullptr) xcb_free_gc(c, gc_);
  gc_ = 0;
}

}  // namespace ws::qt
