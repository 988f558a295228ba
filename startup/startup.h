// The start-up sequence of a program, written once. The deliverables' main,
// the test fixtures, the benchmarks and the fuzz target all start and stop
// the platform through it.
#pragma once

#include <memory>

#include "widgetset/widgetset.h"

namespace startup {

// A form module's initialisation: registers its layout data.
using UnitInitialization = void (*)();

// Everything before the main form, in this order: the platform's module
// initialisation, then the form module's (null for none), the application
// icon "MAINICON" in the resource list, Application->Initialize.
// backend: the window-system layer; null takes the build's own.
// When a step throws, what was started is stopped before the exception leaves.
void Start(UnitInitialization unitInitialization, std::unique_ptr<ws::WidgetSet> backend = nullptr);

// The finalisations in reverse order: Application with its forms, then the
// window-system layer, then the resource list. Only ever called by the
// program itself: when the window system ends the process from inside its
// loop (the display went away), nothing of ours is torn down under it.
void Stop();

// Start for the length of a scope.
class Scope {
 public:
  explicit Scope(UnitInitialization unitInitialization, std::unique_ptr<ws::WidgetSet> backend = nullptr) {
    Start(unitInitialization, std::move(backend));
  }
  ~Scope() { Stop(); }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};

// The whole program: Start, createMainForm (Application->CreateForm of the
// main form), Application->Run, Stop. Returns the process exit code: 0, or
// 217 after a message on stderr when an exception leaves one of the steps.
int Run(UnitInitialization unitInitialization, void (*createMainForm)());

}  // namespace startup
