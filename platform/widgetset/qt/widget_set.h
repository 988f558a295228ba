// The Qt 6 Widgets back end of the window-system layer.
//
// Implemented:
//  [x] Initialize: one QApplication; checks the X display first (platform xcb)
//      and throws std::runtime_error "cannot open display ..." instead of
//      letting Qt abort. QT_QPA_PLATFORM=offscreen runs without a display.
//  [x] Application icon: every image of the ICO file, Qt picks the sizes.
//  [x] Forms: top-level QWidget, outer corner at Left/Top, client area exactly
//      ClientWidth x ClientHeight, resizable, button-face background. A close
//      request goes to FormSink::CloseRequested; the window itself stays open.
//  [x] Buttons: QPushButton, focus chain in creation order, Space and
//      Return/Enter click the focused button.
//  [x] Images: paint ImageSink::Picture unscaled from the top left.
//  [x] Invalidate (update), Repaint (painted before it returns; on X, what
//      changed and what was uncovered go straight to the window, one request
//      a frame; Qt's repaint on a scaled screen).
//  [x] Drawing surfaces on an RGB32 QImage with our own rasterisation of boxes,
//      ellipses and lines (exact edges, no anti-aliasing, any int32 clipped);
//      text in the application font through QPainter.
//  [x] Precise periodic timers through the event loop; a stopped timer ticks no more.
//  [x] Run / ProcessMessages / Terminate, modal message box, window info, and
//      grab: the pixels the window shows now, read back from the screen.
//  [ ] Several screens, high-DPI scaling of the pictures, window icons of their own.
//
// No exception from a sink crosses Qt's event dispatch: it is reported on
// stderr and dropped.
//
// Files, one concern each:
//   widget_set.cpp     start and stop, application icon, message box
//   display_probe.*    whether the X display opens, before Qt is asked
//   windows.cpp        forms, buttons and images: making, showing, painting
//   controls.*         the Qt widgets behind them
//   direct_painter.*   what changed in a picture, straight to the X window
//   surface.*          drawing surfaces and their rasterisation
//   colors.*           colours and strings in Qt's terms
//   timers.*           timers and the event loop
//   icon.*             decoding the images of an ICO file
#pragma once

#include <memory>

#include "../widgetset.h"

namespace ws {

std::unique_ptr<WidgetSet> CreateQtWidgetSet();

}  // namespace ws
