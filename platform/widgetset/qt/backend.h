// The widget set of this back end. Its methods live with their concern:
// widget_set.cpp (start, stop, icon, message box), windows.cpp (windows and
// their painting), timers.cpp (timers and the event loop).
#pragma once

#include <QApplication>
#include <QRect>
#include <memory>
#include <set>
#include <string>

#include "../widgetset.h"
#include "timers.h"
#include "window.h"

namespace ws::qt {

// A WidgetSet built on Qt widgets. The destructor calls Finalize, so Finalize runs again after any
// explicit call to it.
class QtWidgetSet final : public WidgetSet {
 public:
  ~QtWidgetSet() override { Finalize(); }

  void Initialize(const std::string& appTitle) override;
  void Finalize() override;
  void SetApplicationIcon(std::string_view icoBytes) override;

  Window* CreateForm(const FormParams& p, FormSink* sink) override;
  Window* CreateButton(Window* parent, const ControlParams& p, ButtonSink* sink) override;
  Window* CreateImage(Window* parent, const ControlParams& p, ImageSink* sink) override;
  void DestroyWindow(Window* w) override;
  void ShowWindow(Window* w) override;
  void Invalidate(Window* w) override;
  void Repaint(Window* w) override;
  WindowInfo GetWindowInfo(Window* w) override;
  std::unique_ptr<DrawingSurface> GrabWindow(Window* w) override;
  std::unique_ptr<DrawingSurface> CreateSurface(int width, int height) override;

  TimerId StartTimer(unsigned intervalMs, TimerSink* sink) override;
  void StopTimer(TimerId id) override;
  void Run() override;
  void ProcessMessages() override;
  void Terminate() override;

  void ShowMessageBox(const std::string& title, const std::string& text) override;

 private:
  // A null Window gives a null widget rather than a dereference.
  static QWidget* Widget(Window* w) { return w ? w->widget.data() : nullptr; }

  // Turns Qt's x, y, width and height into the edges of Rect, with the right and bottom edges
  // exclusive. For example, QRect(10, 20, 30, 40) becomes {10, 20, 40, 60}.
  static Rect ToRect(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

  static void Place(QWidget* q, const ControlParams& p);
  Window* Add(Window::Kind kind, QWidget* q);

  // Declared first, so it is destroyed after timers_ and windows_.
  std::unique_ptr<QApplication> app_;
  std::unique_ptr<TimerHost> timers_;
  std::set<Window*> windows_;
  bool terminated_ = false;
};

}  // namespace ws::qt
