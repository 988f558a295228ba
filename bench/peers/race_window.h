// The race window as a C++ developer writes it first with Qt Widgets alone:
// a QImage painted with QPainter, shown by a plain widget, a QPushButton,
// and a race paced with QThread::msleep and QWidget::repaint. The yardstick
// the race window is measured against.
#pragma once

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QThread>
#include <QWidget>

namespace peer {

class PictureArea : public QWidget {
 public:
  PictureArea(const QImage& image, QWidget* parent) : QWidget(parent), image_(image) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, image_);
  }

 private:
  const QImage& image_;
};

class RaceWindow : public QWidget {
 public:
  RaceWindow()
      : image_(624, 266, QImage::Format_RGB32),
        area_(image_, this),
        start_(QString::fromUtf8("Štart"), this) {
    setWindowTitle("Form1");
    setGeometry(258, 173, 636, 361);
    area_.setGeometry(8, 8, 624, 266);
    start_.setGeometry(8, 280, 624, 81);
    DrawScene(50, 50);
    connect(&start_, &QPushButton::clicked, this, [this] { Race(); });
  }

  QRandomGenerator random;

  // One race; returns its number of steps.
  int Race() {
    int x1 = 50, x2 = 50, steps = 0;
    while (x1 < 302 && x2 < 302) {
      DrawScene(x1, x2);
      x1 += random.bounded(1, 3);
      x2 += random.bounded(1, 3);
      QThread::msleep(20);
      area_.repaint();
      ++steps;
    }
    DrawVerdict(x1 > x2 ? "Vyhráva vrchný vozík" : x1 < x2 ? "Vyhráva spodný vozík" : "Remíza");
    area_.update();
    return steps;
  }

  void DrawScene(int x1, int x2) {
    QPainter p(&image_);
    p.fillRect(image_.rect(), Qt::white);
    DrawCart(p, x1, 50);
    DrawCart(p, x2, 100);
    p.setPen(Qt::black);
    p.drawLine(50, 0, 50, 265);
    p.drawLine(400, 0, 400, 265);
  }

  void DrawVerdict(const char* text) {
    QPainter p(&image_);
    const QString s = QString::fromUtf8(text);
    const QRect box = p.fontMetrics().boundingRect(s).translated(55, 20 + p.fontMetrics().ascent());
    p.fillRect(box, Qt::white);
    p.setPen(Qt::black);
    p.drawText(55, 20 + p.fontMetrics().ascent(), s);
  }

  PictureArea& Area() { return area_; }

 private:
  // A red board on two blue wheels, the board's lower rear corner at (x, y).
  static void DrawCart(QPainter& p, int x, int y) {
    p.setPen(Qt::black);
    p.setBrush(Qt::red);
    p.drawRect(x, y - 10, 99, 9);
    p.setBrush(Qt::blue);
    p.drawEllipse(x + 10, y - 15, 29, 29);
    p.drawEllipse(x + 60, y - 15, 29, 29);
  }

  QImage image_;
  PictureArea area_;
  QPushButton start_;
};

}  // namespace peer
