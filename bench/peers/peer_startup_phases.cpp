// A peer's start-up with time stamps after each step, as
// startup_phases_program stamps the program's, for startup_phases.
#include "../common/phase_clock.h"
#ifdef PEER_GARDEN
#include "garden_window.h"
using PeerWindow = peer::GardenWindow;
#else
#include "race_window.h"
using PeerWindow = peer::RaceWindow;
#endif

int main(int argc, char** argv) {
  bench::PhaseClock clock;
  clock.Stamp("modules");
  clock.Stamp("icon_registered");
  QApplication app(argc, argv);
  clock.Stamp("qt");
  clock.Stamp("app_icon");
  PeerWindow window;
  clock.Stamp("window");
  window.show();
  clock.Stamp("show");
  clock.WatchFirstFrame();
  return app.exec();
}
