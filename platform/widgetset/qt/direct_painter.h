// Puts an image control's picture straight into its X window.
//
// Qt's own repaint goes through its backing store and waits on the X server
// before each paint. For a control that repaints every frame, this sends only
// the box that changed since the screen last got the picture, together with
// what of the window was uncovered meanwhile, in one request a frame.
#pragma once

#include <xcb/xcb.h>

#include <QImage>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "../pixel_rules/shown_pixels.h"
#include "../widgetset.h"

namespace ws::qt {

class DirectPainter {
 public:
  DirectPainter() = default;
  DirectPainter(const DirectPainter&) = delete;
  DirectPainter& operator=(const DirectPainter&) = delete;
  ~DirectPainter();

  // Sends what changed in the picture since it was last shown, and what of
  // the control was uncovered meanwhile, straight to the X window: without
  // Qt's backing store and the round trip it makes before each paint, and
  // while a busy handler keeps the exposures from Qt. One request a frame,
  // so that no one sees it half drawn. False where that is not possible:
  // another platform, a visual other than 24-bit true colour, a scaled
  // screen, a part of the control covered, a frame too large for a request.
  bool Put(QWidget* control, ImageSink* sink);

  // Qt painted `area` of this picture on the control.
  void Painted(const QImage& img, const QRect& area);

 private:
  // Nothing of Qt's own lies over any part of the control, and its parents
  // show all of it. Cheaper than asking Qt for the visible region.
  static bool Uncovered(const QWidget* control);

  static const std::uint32_t* Pixels(const QImage& img) {
    return reinterpret_cast<const std::uint32_t*>(img.constBits());
  }

  // Whether pixels can go to this window as they are (direct_); asked once a window.
  void UseWindow(xcb_connection_t* c, xcb_window_t win);
  void ReleaseGc();

  // The bounding box of the window's areas exposed since the last call, in
  // window coordinates.
  QRect TakeExposed();

  ShownPixels shown_;
  std::vector<std::uint32_t> rows_;
  xcb_connection_t* exposures_ = nullptr;  // our own, for the window's exposures
  xcb_window_t window_ = 0;
  xcb_gcontext_t gc_ = 0;
  bool direct_ = false;
};

}  // namespace ws::qt
