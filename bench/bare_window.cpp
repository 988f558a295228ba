// The floor for start-up time and memory: a Qt program with one empty
// window of the race window's place, size and caption (or, built as
// bare_garden_window, the flower window's), and nothing else.
#include <QApplication>
#include <QWidget>

#ifndef BARE_WINDOW_GEOMETRY
#define BARE_WINDOW_GEOMETRY 258, 173, 636, 361
#endif

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("Form1");
  window.setGeometry(BARE_WINDOW_GEOMETRY);
  window.show();
  return app.exec();
}
