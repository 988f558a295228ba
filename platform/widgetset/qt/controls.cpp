#include "controls.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include "guarded.h"
#include "surface.h"

namespace ws::qt {

void FormWidget::closeEvent(QCloseEvent* e) {
  e->ignore();
  Guarded("close request", [this] {
    if (sink_) sink_->CloseRequested();
  });
}

ButtonWidget::ButtonWidget(ButtonSink* sink, QWidget* parent) : QPushButton(parent) {
  connect(this, &QPushButton::clicked, this, [sink] {
    Guarded("button click", [sink] {
      if (sink) sink->Clicked();
    });
  });
}

void ButtonWidget::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    e->accept();
    click();
    return;
  }
  QPushButton::keyPressEvent(e);
}

ImageWidget::ImageWidget(ImageSink* sink, QWidget* parent) : QWidget(parent), sink_(sink) {
  // Paints every pixel of its rectangle itself: Qt need not paint the
  // form's background under it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImageWidget::paintEvent(QPaintEvent* e) {
  Guarded("image paint", [&] {
    const QRect exposed = e->rect();
    QPainter p(this);
    const DrawingSurface* picture = sink_ ? sink_->Picture() : nullptr;
    const QRect area =
        picture ? exposed.intersected(QRect(0, 0, picture->Width(), picture->Height())) : QRect();
    // Beyond the picture the form shows through, as if the control were not there.
    for (const QRect& rest : QRegion(exposed).subtracted(area)) p.fillRect(rest, palette().window());
    if (area.isEmpty()) return;
    if (const auto* s = dynamic_cast<const QtSurface*>(picture)) {
      p.drawImage(area.topLeft(), s->Image(), area);
      screen_.Painted(s->Image(), area);
      return;
    }
    // Someone else's surface (a wrapper, say): copy what needs painting pixel by pixel.
    QImage copy(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
      for (int x = 0; x < area.width(); ++x) {
        const Color c = picture->Pixel(area.x() + x, area.y() + y);
        line[x] = qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
      }
    }
    p.drawImage(area.topLeft(), copy);
  });
}

}  // namespace ws::qt
