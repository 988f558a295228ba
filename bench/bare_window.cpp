// The yardstick for start-up time and memory: a Qt program with one empty
// window of the race window's place, size and caption, and nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("Form1");
  window.setGeometry(258, 173, 636, 361);
  window.show();
  return app.exec();
}
