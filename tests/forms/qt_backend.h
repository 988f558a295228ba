// The real Qt back end, initialised once per test process (offscreen platform).
#pragma once

#include "widgetset/widgetset.h"

inline ws::WidgetSet& QtBackend() {
  // Kept to the end of the process: QApplication is not to be torn down in static destruction.
  static ws::WidgetSet* backend = [] {
    auto w = ws::CreateWidgetSet();
    w->Initialize("forms_tests");
    return w.release();
  }();
  return *backend;
}
