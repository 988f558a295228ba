// A window-system layer that shows nothing, so the reader can be fuzzed
// without a display: windows are one dummy handle, timers just get ids.
#include <memory>

#include "widgetset/widgetset.h"

namespace ws {
// An empty type is enough here: every create call hands out the address of the one window_ member.
struct Window {};
}  // namespace ws

namespace {

// Keeps only a size. Each drawing call does nothing, Pixel reads 0 everywhere and TextExtent
// returns a default Size.
class NullSurface final : public ws::DrawingSurface {
 public:
  NullSurface(int w, int h) : w_(w), h_(h) {}
  int Width() const override { return w_; }
  int Height() const override { return h_; }
  void FillRect(const ws::Rect&, ws::Color) override {}
  void Rectangle(const ws::Rect&, ws::Color, ws::Color) override {}
  void Ellipse(const ws::Rect&, ws::Color, ws::Color) override {}
  void Line(int, int, int, int, ws::Color) override {}
  void DrawString(int, int, const std::u16string&, ws::Color, bool, ws::Color) override {}
  ws::Size TextExtent(const std::u16string&) override { return {}; }
  ws::Color Pixel(int, int) const override { return 0; }

 private:
  int w_, h_;
};

class NullWidgetSet final : public ws::WidgetSet {
 public:
  void Initialize(const std::string&) override {}
  void Finalize() override {}
  void SetApplicationIcon(std::string_view) override {}
  // Forms, buttons and images all get the same handle, and DestroyWindow ignores it, so the handle
  // stays valid as long as the widget set exists.
  ws::Window* CreateForm(const ws::FormParams&, ws::FormSink*) override { return &window_; }
  ws::Window* CreateButton(ws::Window*, const ws::ControlParams&, ws::ButtonSink*) override {
    return &window_;
  }
  ws::Window* CreateImage(ws::Window*, const ws::ControlParams&, ws::ImageSink*) override { return &window_; }
  void DestroyWindow(ws::Window*) override {}
  void ShowWindow(ws::Window*) override {}
  void Invalidate(ws::Window*) override {}
  void Repaint(ws::Window*) override {}
  ws::WindowInfo GetWindowInfo(ws::Window*) override { return {}; }
  // A grabbed window is 0 by 0; CreateSurface keeps the requested size, so code reading a
  // surface's Width and Height sees what it asked for.
  std::unique_ptr<ws::DrawingSurface> GrabWindow(ws::Window*) override {
    return std::make_unique<NullSurface>(0, 0);
  }
  std::unique_ptr<ws::DrawingSurface> CreateSurface(int w, int h) override {
    return std::make_unique<NullSurface>(w, h);
  }
  // Ids count up from 1 with each call; the sink is dropped, so no tick is ever delivered.
  ws::TimerId StartTimer(unsigned, ws::TimerSink*) override { return ++lastTimer_; }
  void StopTimer(ws::TimerId) override {}
  void Run() override {}
  void ProcessMessages() override {}
  void Terminate() override {}
  void ShowMessageBox(const std::string&, const std::string&) override {}

 private:
  ws::Window window_;
  ws::TimerId lastTimer_ = 0;
};

}  // namespace

namespace ws {
// Every call returns a new, separate NullWidgetSet.
std::unique_ptr<WidgetSet> CreateWidgetSet() { return std::make_unique<NullWidgetSet>(); }
}  // namespace ws
