/*
 * Start brings up the controls layer, then runs the unit's initialisation, registers the icon and
 * initialises Application, stopping the layer and rethrowing if any of these throw. Run wraps
 * Start and Stop in a Scope and turns any exception that escapes into a message on stderr and exit
 * code 217.
 */
#include "startup.h"

#include <cstdio>
#include <exception>

#include "classes/resource_list.h"
#include "controls/application.h"
#include "icon_data.h"
#include "rtl/exe_name.h"

namespace startup {

namespace {
constexpr int kUnhandledExceptionExitCode = 217;
}  // namespace

void Start(UnitInitialization unitInitialization, std::unique_ptr<ws::WidgetSet> backend) {
  // This step sits outside the try, so if it throws there is nothing for Stop to undo.
  controls_unit::Initialization(std::move(backend));
  try {
    if (unitInitialization) unitInitialization();
    // Initialize takes the application's icon from this entry.
    ResourceList()->Add("MAINICON", "ICO", resources::MainIconPieces());
    Application->Initialize();
  } catch (...) {
    Stop();
    throw;
  }
}

void Stop() { controls_unit::Finalization(); }

int Run(UnitInitialization unitInitialization, void (*createMainForm)()) {
  try {
    // If Start throws here, the Scope destructor does not run, because Start has already stopped
    // itself. Otherwise the destructor calls Stop during unwinding, so teardown finishes before
    // the message is printed.
    Scope scope(unitInitialization);
    createMainForm();
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: unhandled exception: %s\n", rtl::ExecutableTitle().c_str(), e.what());
    return kUnhandledExceptionExitCode;
  } catch (...) {
    std::fprintf(stderr, "%s: unhandled exception\n", rtl::ExecutableTitle().c_str());
    return kUnhandledExceptionExitCode;
  }
  return 0;
}

}  // namespace startup
