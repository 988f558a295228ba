// The plain Qt flower program: the yardstick for start-up and memory.
#include <QApplication>

#include "garden_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  peer::GardenWindow window;
  window.show();
  return app.exec();
}
