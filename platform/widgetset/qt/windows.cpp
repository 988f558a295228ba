// Forms, buttons and images: making them, showing them, painting them.
#include <QPalette>
#include <QPoint>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "backend.h"
#include "colors.h"
#include "controls.h"
#include "display_probe.h"
#include "surface.h"

namespace ws::qt {

Window* QtWidgetSet::CreateForm(const FormParams& p, FormSink* sink) {
  auto* widget = new FormWidget(sink);
  widget->setWindowTitle(ToQString(p.Caption));
  QPalette pal = widget->palette();
  pal.setColor(QPalette::Window, PaletteColor(SystemColor::ButtonFace));
  widget->setPalette(pal);
  widget->setAutoFillBackground(true);
  widget->resize(std::max(p.ClientWidth, 0), std::max(p.ClientHeight, 0));
  widget->move(p.Left, p.Top);  // a top level's position is its frame's
  return Add(Window::Kind::Form, widget);
}

Window* QtWidgetSet::CreateButton(Window* parent, const ControlParams& p, ButtonSink* sink) {
  auto* button = new ButtonWidget(sink, parent ? parent->widget.data() : nullptr);
  button->setText(ToQString(p.Caption));
  Place(button, p);
  if (p.TabOrder >= 0) {
    button->setFocusPolicy(Qt::StrongFocus);
    // Controls come in tab order: append to the parent's chain.
    if (parent) {
      if (parent->lastFocus) QWidget::setTabOrder(parent->lastFocus, button);
      if (!parent->firstFocus) parent->firstFocus = button;
      parent->lastFocus = button;
    }
  } else {
    button->setFocusPolicy(Qt::NoFocus);
  }
  return Add(Window::Kind::Button, button);
}

Window* QtWidgetSet::CreateImage(Window* parent, const ControlParams& p, ImageSink* sink) {
  auto* image = new ImageWidget(sink, parent ? parent->widget.data() : nullptr);
  Place(image, p);
  return Add(Window::Kind::Image, image);
}

void QtWidgetSet::DestroyWindow(Window* w) {
  if (!w) return;
  windows_.erase(w);
  delete w->widget.data();  // null when its parent went first
  delete w;
}

void QtWidgetSet::ShowWindow(Window* w) {
  QWidget* q = Widget(w);
  if (!q) return;
  q->show();
  if (q->isWindow()) {
    // A new main window is active, its first control focused.
    if (w->firstFocus && !q->focusWidget()) w->firstFocus->setFocus(Qt::OtherFocusReason);
    q->activateWindow();
  }
}

void QtWidgetSet::Invalidate(Window* w) {
  if (QWidget* q = Widget(w)) q->update();
}

void QtWidgetSet::Repaint(Window* w) {
  EndIfDisplayGone();
  QWidget* q = Widget(w);
  if (!q) return;
  if (w->kind == Window::Kind::Image && static_cast<ImageWidget*>(q)->PutToScreen()) {
    q->update();  // Qt's own copy catches up at the next pass of the event loop
    return;
  }
  q->repaint();
}

WindowInfo QtWidgetSet::GetWindowInfo(Window* w) {
  WindowInfo info;
  QWidget* q = Widget(w);
  if (!q) return info;
  const QRect client(q->mapToGlobal(QPoint(0, 0)), q->size());
  const QRect frame = q->isWindow() ? q->frameGeometry() : client;
  info.Frame = ToRect(frame);
  info.Client = ToRect(client);
  const QString caption =
      w->kind == Window::Kind::Button ? static_cast<QPushButton*>(q)->text() : q->windowTitle();
  info.Caption = caption.toStdString();
  info.Visible = q->isVisible();
  return info;
}

std::unique_ptr<DrawingSurface> QtWidgetSet::GrabWindow(Window* w) {
  QWidget* q = Widget(w);
  if (!q) return std::make_unique<QtSurface>(0, 0);
  // What the window shows now, not a fresh rendering of the widget: a
  // paint that was only scheduled is not in it yet.
  QWidget* top = q->window();
  const QPoint at = q->mapTo(top, QPoint(0, 0));
  QScreen* screen = top->screen();
  const QImage shown =
      screen && top->isVisible() && top->testAttribute(Qt::WA_WState_Created)
          ? screen->grabWindow(top->winId(), at.x(), at.y(), q->width(), q->height()).toImage()
          : QImage();
  if (shown.size() != q->size()) return std::make_unique<QtSurface>(q->width(), q->height());
  return std::make_unique<QtSurface>(shown.convertToFormat(QImage::Format_RGB32));
}

std::unique_ptr<DrawingSurface> QtWidgetSet::CreateSurface(int width, int height) {
  return std::make_unique<QtSurface>(width, height);
}

void QtWidgetSet::Place(QWidget* q, const ControlParams& p) {
  q->setGeometry(p.Left, p.Top, std::max(p.Width, 0), std::max(p.Height, 0));
  // A child added to a window already shown needs its own show.
  if (q->parentWidget()) q->show();
}

Window* QtWidgetSet::Add(Window::Kind kind, QWidget* q) {
  auto* w = new Window{kind, q, nullptr, nullptr};
  windows_.insert(w);
  return w;
}

}  // namespace ws::qt
