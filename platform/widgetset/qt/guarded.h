// Calls into the component layer from Qt's event dispatch.
#pragma once

#include <cstdio>
#include <exception>

namespace ws::qt {

// Sink calls come from Qt's event dispatch, which must not see an exception.
template <class F>
void Guarded(const char* what, F&& f) noexcept {
  try {
    f();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", what, e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: unknown exception\n", what);
  }
}

}  // namespace ws::qt
