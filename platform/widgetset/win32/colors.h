// The interface's colours as GDI takes them.
#pragma once

#include <windows.h>

#include "../widgetset.h"

namespace ws::win32 {

COLORREF Resolve(Color c);

}  // namespace ws::win32
