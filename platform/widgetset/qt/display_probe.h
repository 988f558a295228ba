// Whether the X display opens, asked before Qt is.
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

}  // namespace ws::qt
