// A window-system layer for form tests: it forwards everything to the real
// back end, but records the drawing calls and repaints, and can hold timers
// back so a test delivers each tick itself (or refuse them altogether).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "widgetset/widgetset.h"

struct DrawCall {
  std::string Op;  // "FillRect", "Rectangle", "Ellipse", "Line", "DrawString"
  ws::Rect Box;    // the box, or the line's two points as (x1, y1, x2, y2)
  ws::Color Pen = 0, Brush = 0;
  std::u16string Text;
};

class RecordingSurface : public ws::DrawingSurface {
 public:
  RecordingSurface(std::unique_ptr<ws::DrawingSurface> real, std::vector<DrawCall>* log)
      : real_(std::move(real)), log_(log) {}
  int Width() const override { return real_->Width(); }
  int Height() const override { return real_->Height(); }
  void FillRect(const ws::Rect& r, ws::Color brush) override {
    log_->push_back({"FillRect", r, 0, brush, {}});
    real_->FillRect(r, brush);
  }
  void Rectangle(const ws::Rect& r, ws::Color pen, ws::Color brush) override {
    log_->push_back({"Rectangle", r, pen, brush, {}});
    real_->Rectangle(r, pen, brush);
  }
  void Ellipse(const ws::Rect& r, ws::Color pen, ws::Color brush) override {
    log_->push_back({"Ellipse", r, pen, brush, {}});
    real_->Ellipse(r, pen, brush);
  }
  void Line(int x1, int y1, int x2, int y2, ws::Color pen) override {
    log_->push_back({"Line", {x1, y1, x2, y2}, pen, 0, {}});
    real_->Line(x1, y1, x2, y2, pen);
  }
  void DrawString(int x, int y, const std::u16string& text, ws::Color font, bool opaque,
                  ws::Color brush) override {
    log_->push_back({"DrawString", {x, y, x, y}, font, brush, text});
    real_->DrawString(x, y, text, font, opaque, brush);
  }
  ws::Size TextExtent(const std::u16string& text) override { return real_->TextExtent(text); }
  ws::Color Pixel(int x, int y) const override { return real_->Pixel(x, y); }

 private:
  std::unique_ptr<ws::DrawingSurface> real_;
  std::vector<DrawCall>* log_;
};

class RecordingWidgetSet : public ws::WidgetSet {
 public:
  enum class TimerMode { Real, Manual, Refuse };

  explicit RecordingWidgetSet(std::unique_ptr<ws::WidgetSet> real) : real_(std::move(real)) {}

  std::vector<DrawCall> Calls;
  int Repaints = 0;
  int TimerStarts = 0, TimerStops = 0;
  TimerMode Timers = TimerMode::Real;
  std::vector<unsigned> Intervals;
  std::vector<std::string> MessageBoxes;
  std::vector<std::string> ApplicationIcons;  // the icon files given, in order

  // Manual mode: ticks every timer that is running now, as the loop would.
  void TickAll() {
    auto running = manual_;
    for (auto& [id, sink] : running) sink->Tick();
  }
  // Manual mode: a tick that was already queued for a timer, delivered even
  // if the timer has been stopped since.
  void DeliverStaleTick(ws::TimerId id) { all_.at(id)->Tick(); }
  ws::TimerId LastTimer() const { return lastId_; }
  bool AnyRunning() const { return !manual_.empty(); }

  void Initialize(const std::string& t) override { real_->Initialize(t); }
  void Finalize() override { real_->Finalize(); }
  void SetApplicationIcon(std::string_view ico) override {
    ApplicationIcons.emplace_back(ico);
    real_->SetApplicationIcon(ico);
  }
  ws::Window* CreateForm(const ws::FormParams& p, ws::FormSink* s) override {
    return real_->CreateForm(p, s);
  }
  ws::Window* CreateButton(ws::Window* parent, const ws::ControlParams& p, ws::ButtonSink* s) override {
    return real_->CreateButton(parent, p, s);
  }
  ws::Window* CreateImage(ws::Window* parent, const ws::ControlParams& p, ws::ImageSink* s) override {
    return real_->CreateImage(parent, p, s);
  }
  void DestroyWindow(ws::Window* w) override { real_->DestroyWindow(w); }
  void ShowWindow(ws::Window* w) override { real_->ShowWindow(w); }
  void Invalidate(ws::Window* w) override { real_->Invalidate(w); }
  void Repaint(ws::Window* w) override {
    ++Repaints;
    real_->Repaint(w);
  }
  ws::WindowInfo GetWindowInfo(ws::Window* w) override { return real_->GetWindowInfo(w); }
  std::unique_ptr<ws::DrawingSurface> GrabWindow(ws::Window* w) override { return real_->GrabWindow(w); }
  std::unique_ptr<ws::DrawingSurface> CreateSurface(int w, int h) override {
    return std::make_unique<RecordingSurface>(real_->CreateSurface(w, h), &Calls);
  }
  ws::TimerId StartTimer(unsigned ms, ws::TimerSink* sink) override {
    ++TimerStarts;
    Intervals.push_back(ms);
    switch (Timers) {
      case TimerMode::Real:
        return lastId_ = real_->StartTimer(ms, sink);
      case TimerMode::Manual:
        lastId_ = ++nextId_;
        manual_[lastId_] = sink;
        all_[lastId_] = sink;
        return lastId_;
      case TimerMode::Refuse:
        return 0;
    }
    return 0;
  }
  void StopTimer(ws::TimerId id) override {
    ++TimerStops;
    if (Timers == TimerMode::Real)
      real_->StopTimer(id);
    else
      manual_.erase(id);
  }
  void Run() override { real_->Run(); }
  void ProcessMessages() override { real_->ProcessMessages(); }
  void Terminate() override { real_->Terminate(); }
  // Kept here rather than shown, so no test blocks on a modal box.
  void ShowMessageBox(const std::string&, const std::string& text) override { MessageBoxes.push_back(text); }

  ws::WidgetSet& Real() { return *real_; }

 private:
  std::unique_ptr<ws::WidgetSet> real_;
  std::map<ws::TimerId, ws::TimerSink*> manual_, all_;
  ws::TimerId nextId_ = 1000, lastId_ = 0;
};
