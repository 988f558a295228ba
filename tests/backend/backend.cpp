#include "backend.h"

ws::WidgetSet& Backend() {
  // Never destroyed: the Qt back end's application is not to be torn down
  // in static destruction, and the process's end takes the rest.
  static ws::WidgetSet* backend = [] {
    auto w = ws::CreateWidgetSet();
    w->Initialize("backend_tests");
    return w.release();
  }();
  return *backend;
}
