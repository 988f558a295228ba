// The flower window as a C++ developer writes it first with Qt Widgets
// alone: three QPushButtons, a QTimer of 100 ms, each tick a flower drawn
// with QPainter on a QImage that a plain widget shows. The yardstick the
// flower window is measured against.
#pragma once

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QWidget>
#include <cmath>

#include "race_window.h"  // PictureArea

namespace peer {

class GardenWindow : public QWidget {
 public:
  GardenWindow()
      : image_(607, 592, QImage::Format_RGB32),
        area_(image_, this),
        start_(QString::fromUtf8("Štart"), this),
        stop_("Stop", this),
        reset_("Reset", this) {
    setWindowTitle("Form1");
    setGeometry(302, 190, 731, 629);
    area_.setGeometry(17, 16, 607, 592);
    start_.setGeometry(640, 24, 75, 25);
    stop_.setGeometry(640, 64, 75, 25);
    reset_.setGeometry(640, 104, 75, 25);
    image_.fill(kBackground);
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    connect(&start_, &QPushButton::clicked, &timer_, qOverload<>(&QTimer::start));
    connect(&stop_, &QPushButton::clicked, &timer_, &QTimer::stop);
    connect(&reset_, &QPushButton::clicked, this, [this] {
      image_.fill(kBackground);
      area_.update();
      timer_.stop();
    });
  }

  QRandomGenerator random;

  // One flower at a random place, 4 to 7 petals of one random colour round a yellow centre.
  void Tick() {
    const int x = random.bounded(50, 557), y = random.bounded(50, 542);
    const int petals = random.bounded(4, 8);
    const QColor colour = QColor::fromRgb(random.bounded(0x1000000));
    QPainter p(&image_);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    for (int i = 1; i <= petals; ++i) {
      const double angle = i * 2 * M_PI / petals;
      p.drawEllipse(QPoint(x + qRound(40 * std::cos(angle)), y + qRound(40 * std::sin(angle))), 30, 30);
    }
    p.setBrush(Qt::yellow);
    p.drawEllipse(QPoint(x, y), 30, 30);
    area_.update();
  }

 private:
  static constexpr QRgb kBackground = 0xFFC0DCC0;

  QImage image_;
  PictureArea area_;
  QPushButton start_, stop_, reset_;
  QTimer timer_;
};

}  // namespace peer
