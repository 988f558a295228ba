// The start-up body of a program with a time stamp after each of its steps
// (startup/startup.cpp written out with them), for startup_phases.
#include "../platform/classes/resource_list.h"
#include "../platform/controls/application.h"
#include "../platform/rtl/exe_name.h"
#include "common/phase_clock.h"
#include "icon_data.h"
#include "unit1.h"

int main() {
  bench::PhaseClock clock;
  controls_unit::Initialization();
  unit1::Initialization();
  clock.Stamp("modules");
  ResourceList()->Add("MAINICON", "ICO", resources::MainIconPieces());
  clock.Stamp("icon_registered");
  // Initialize's first part on its own: the window-system layer.
  Application->WidgetSet().Initialize(rtl::ExecutableTitle());
  clock.Stamp("qt");
  Application->Initialize();  // the rest: the application icon
  clock.Stamp("app_icon");
  Application->CreateForm(Form1);
  clock.Stamp("window");
  Form1->Show();  // as Run does first
  clock.Stamp("show");
  clock.WatchFirstFrame();
  Application->Run();
  controls_unit::Finalization();
  return 0;
}
