// Whether the X display opens, asked before Qt is; whether it is still there.
#pragma once

#include <xcb/xcb.h>

#include <memory>

namespace ws::qt {

using DisplayProbe = std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)>;

// Qt aborts the process when the xcb platform cannot reach its display;
// find out first and say so with an exception. The connection that found
// out is returned, to be closed once Qt has its own: an X server whose last
// client leaves resets (Xvfb does unless told not to) and turns away whoever
// connects meanwhile, which would be Qt. Null off the xcb platform.
DisplayProbe CheckDisplay();

// Qt ends the process with status 1 when it finds its X connection broken,
// but only once its event loop runs again: a handler that paints frame after
// frame (a race) would go on for seconds with nobody to see it. Painting
// calls this to end the process the same way at once.
void EndIfDisplayGone();

}  // namespace ws::qt
