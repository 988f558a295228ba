// The Qt widgets behind forms, buttons and images.
#pragma once

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPushButton>
#include <QWidget>

#include "../widgetset.h"
#include "direct_painter.h"

namespace ws::qt {

class FormWidget final : public QWidget {
 public:
  explicit FormWidget(FormSink* sink) : sink_(sink) {}

 protected:
  // The window stays open; the application decides what a close request does.
  void closeEvent(QCloseEvent* e) override;

 private:
  FormSink* sink_;
};

class ButtonWidget final : public QPushButton {
 public:
  ButtonWidget(ButtonSink* sink, QWidget* parent);

 protected:
  // As on Windows, Return and Enter click the focused button too (Space is Qt's own).
  void keyPressEvent(QKeyEvent* e) override;
};

class ImageWidget final : public QWidget {
 public:
  ImageWidget(ImageSink* sink, QWidget* parent);

  // What changed straight to the X window; false where that is not possible.
  bool PutToScreen() { return screen_.Put(this, sink_); }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  ImageSink* sink_;
  DirectPainter screen_;
};

}  // namespace ws::qt
