// Sinks that count what the back end hands up to the layer above it.
#pragma once

#include <functional>
#include <stdexcept>

#include "widgetset/widgetset.h"

struct CountingForm : ws::FormSink {
  int closes = 0;
  void CloseRequested() override { ++closes; }
};

struct CountingButton : ws::ButtonSink {
  int clicks = 0;
  bool throws = false;
  void Clicked() override {
    ++clicks;
    if (!throws) return;
    if (clicks % 2) throw std::runtime_error("handler failed");
    throw 42;  // not even a std::exception
  }
};

struct FixedPicture : ws::ImageSink {
  const ws::DrawingSurface* surface = nullptr;
  const ws::DrawingSurface* Picture() const override { return surface; }
};

struct CountingTimer : ws::TimerSink {
  int ticks = 0;
  std::function<void()> onTick;
  void Tick() override {
    ++ticks;
    if (onTick) onTick();
  }
};
