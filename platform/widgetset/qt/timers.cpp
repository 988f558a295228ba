// Timers and the event loop.
#include "timers.h"

#include <QApplication>
#include <climits>

#include "backend.h"
#include "guarded.h"

namespace ws::qt {

void TimerHost::timerEvent(QTimerEvent* e) {
  // A stopped timer is out of the map: a tick already due is dropped here.
  const auto it = sinks.find(e->timerId());
  if (it == sinks.end()) return;
  TimerSink* sink = it->second;
  Guarded("timer", [sink] { sink->Tick(); });
}

TimerId QtWidgetSet::StartTimer(unsigned intervalMs, TimerSink* sink) {
  if (!timers_ || !sink) return 0;
  const int ms = static_cast<int>(std::min<unsigned>(intervalMs, INT_MAX));
  const int id = timers_->startTimer(ms, Qt::PreciseTimer);
  if (id <= 0) return 0;
  timers_->sinks[id] = sink;
  return static_cast<TimerId>(id);
}

void QtWidgetSet::StopTimer(TimerId id) {
  if (!timers_ || id == 0 || id > static_cast<TimerId>(INT_MAX)) return;
  const int qid = static_cast<int>(id);
  if (timers_->sinks.erase(qid)) timers_->killTimer(qid);
}

void QtWidgetSet::Run() {
  if (app_ && !terminated_) QApplication::exec();
  terminated_ = false;
}

void QtWidgetSet::ProcessMessages() {
  if (app_) QApplication::processEvents();
}

void QtWidgetSet::Terminate() {
  terminated_ = true;
  // exit, not quit: quit would first ask the windows to close.
  if (app_) QApplication::exit(0);
}

}  // namespace ws::qt
