// The program body both deliverables run, each with its own unit1.
#include <cstdio>
#include <exception>

#include "../platform/classes/resource_list.h"
#include "../platform/controls/application.h"
#include "../platform/rtl/exe_name.h"
#include "icon_data.h"
#include "unit1.h"

namespace {

// Module initialisation in a fixed order: the platform, then unit1.
struct Modules {
  Modules() {
    controls_unit::Initialization();
    unit1::Initialization();
  }
  ~Modules() { controls_unit::Finalization(); }
};

constexpr int kUnhandledExceptionExitCode = 217;

}  // namespace

int main() {
  try {
    Modules modules;
    ResourceList()->Add("MAINICON", "ICO", resources::MainIconPieces());
    Application->Initialize();
    Application->CreateForm(Form1);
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
