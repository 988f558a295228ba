// Timers and the event loop.
#include "backend.h"

namespace ws::win32 {

TimerId WidgetSetImpl::StartTimer(unsigned intervalMs, TimerSink* sink) {
  if (!appWindow_) return 0;
  // Ids are never reused, so a tick of a stopped timer finds no sink.
  const UINT_PTR id = nextTimerId_++;
  if (!::SetTimer(appWindow_, id, intervalMs, nullptr)) return 0;
  timers_[id] = sink;
  return id;
}

void WidgetSetImpl::StopTimer(TimerId id) {
  if (timers_.erase(id) == 0) return;
  // A WM_TIMER of this id still queued finds no sink and is dropped in Tick.
  ::KillTimer(appWindow_, id);
}

void WidgetSetImpl::Run() {
  if (quitSeen_) {
    quitSeen_ = false;
    return;
  }
  MSG msg;
  for (;;) {
    const BOOL r = ::GetMessageW(&msg, nullptr, 0, 0);
    if (r == 0 || r == -1) break;
    Dispatch(msg);
  }
}

void WidgetSetImpl::ProcessMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quitSeen_ = true;
      break;
    }
    Dispatch(msg);
  }
}

void WidgetSetImpl::Terminate() { ::PostQuitMessage(0); }

void WidgetSetImpl::Dispatch(MSG& msg) {
  HWND root = msg.hwnd ? ::GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  if (root && forms_.count(root) && ::IsDialogMessageW(root, &msg)) return;
  ::TranslateMessage(&msg);
  ::DispatchMessageW(&msg);
}

void WidgetSetImpl::Tick(UINT_PTR id) {
  const auto it = timers_.find(id);
  if (it != timers_.end()) it->second->Tick();
}

LRESULT CALLBACK WidgetSetImpl::AppProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  try {
    if (msg == WM_TIMER && current) {
      current->Tick(wp);
      return 0;
    }
  } catch (...) {
    // Nothing may unwind through the system's frames.
  }
  return ::DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace ws::win32
