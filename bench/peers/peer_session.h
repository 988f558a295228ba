// A peer window shown on the display and settled, for the peers' bench programs.
#pragma once

#include <QApplication>
#include <QThread>
#include <chrono>

namespace peer {

// Lets the window system map and paint what is queued.
inline void Settle(std::chrono::milliseconds span = std::chrono::milliseconds(300)) {
  const auto end = std::chrono::steady_clock::now() + span;
  while (std::chrono::steady_clock::now() < end) {
    QApplication::processEvents();
    QThread::msleep(5);
  }
}

}  // namespace peer
