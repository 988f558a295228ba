// The plain Qt race program: the yardstick for start-up and memory.
#include <QApplication>

#include "race_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  peer::RaceWindow window;
  window.show();
  return app.exec();
}
