// The object whose Qt timers carry the interface's timers.
#pragma once

#include <QObject>
#include <QTimerEvent>
#include <map>

#include "../widgetset.h"

namespace ws::qt {

class TimerHost final : public QObject {
 public:
  std::map<int, TimerSink*> sinks;

 protected:
  void timerEvent(QTimerEvent* e) override;
};

}  // namespace ws::qt
