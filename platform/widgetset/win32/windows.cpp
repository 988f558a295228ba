// Forms and buttons: making, showing and asking them, and the form's window procedure.
#include <stdexcept>

#include "backend.h"
#include "text.h"

namespace ws::win32 {

// The client size in p is grown by AdjustWindowRectEx to the outer size the frame needs, so the
// form's client area comes out at ClientWidth by ClientHeight. The Window goes in as the creation
// parameter, and FormProc stores it on WM_NCCREATE, so even the earliest messages find it.
Window* WidgetSetImpl::CreateForm(const FormParams& p, FormSink* sink) {
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  const DWORD exStyle = WS_EX_CONTROLPARENT;
  RECT r{0, 0, p.ClientWidth, p.ClientHeight};
  ::AdjustWindowRectEx(&r, style, FALSE, exStyle);
  auto* w = new Window(Window::Kind::Form);
  w->form = sink;
  w->hwnd = ::CreateWindowExW(exStyle, kFormClass, Widen(p.Caption).c_str(), style, p.Left, p.Top,
                              r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance_, w);
  if (!w->hwnd) {
    delete w;
    throw std::runtime_error("Cannot create the window \"" + p.Caption + "\"");
  }
  // forms_ holds the handle of each live form; DestroyWindow removes it again.
  forms_.insert(w->hwnd);
  ApplyIcons(w->hwnd);
  return w;
}

Window* WidgetSetImpl::CreateButton(Window* parent, const ControlParams& p, ButtonSink* sink) {
  DWORD style = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;
  // A negative TabOrder leaves WS_TABSTOP off, so Tab skips the button.
  if (p.TabOrder >= 0) style |= WS_TABSTOP;
  auto* w = CreateChild(parent, L"BUTTON", p, style, Window::Kind::Button);
  w->button = sink;
  ::SendMessageW(w->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(messageFont_), FALSE);
  return w;
}

// Null is ignored. The Window is deleted even when its HWND is already gone.
void WidgetSetImpl::DestroyWindow(Window* w) {
  if (!w) return;
  forms_.erase(w->hwnd);
  // The window procedure sees no Window any more while it goes.
  if (::IsWindow(w->hwnd)) {
    ::SetWindowLongPtrW(w->hwnd, GWLP_USERDATA, 0);
    ::DestroyWindow(w->hwnd);
  }
  delete w;
}

void WidgetSetImpl::ShowWindow(Window* w) {
  if (w) ::ShowWindow(w->hwnd, SW_SHOWNORMAL);
}

// Null gives a default WindowInfo. Client is in screen coordinates: origin (100, 50) and a 400 x
// 300 client area give {100, 50, 500, 350}. Captions keep at most 511 characters.
WindowInfo WidgetSetImpl::GetWindowInfo(Window* w) {
  WindowInfo info;
  if (!w) return info;
  RECT frame{}, client{};
  ::GetWindowRect(w->hwnd, &frame);
  ::GetClientRect(w->hwnd, &client);
  POINT origin{0, 0};
  ::ClientToScreen(w->hwnd, &origin);
  info.Frame = {frame.left, frame.top, frame.right, frame.bottom};
  info.Client = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
  wchar_t buf[512];
  const int n = ::GetWindowTextW(w->hwnd, buf, 512);
  info.Caption = Narrow(buf, n);
  info.Visible = ::IsWindowVisible(w->hwnd) != FALSE;
  return info;
}

// Each child takes the next control id, which DM_GETDEFID later reports for the focused button.
// The Window is attached only after creation succeeds.
Window* WidgetSetImpl::CreateChild(Window* parent, const wchar_t* cls, const ControlParams& p, DWORD style,
                                   Window::Kind kind) {
  if (!parent) throw std::runtime_error("A control needs a parent window");
  auto* w = new Window(kind);
  w->hwnd = ::CreateWindowExW(0, cls, Widen(p.Caption).c_str(), style, p.Left, p.Top, p.Width, p.Height,
                              parent->hwnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nextControlId_++)),
                              instance_, nullptr);
  if (!w->hwnd) {
    delete w;
    throw std::runtime_error("Cannot create the control \"" + p.Caption + "\"");
  }
  ::SetWindowLongPtrW(w->hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(w));
  return w;
}

// The remembered control is used only while it is still a live child of this form; otherwise the
// first tab stop is used. False means nothing could be focused.
bool WidgetSetImpl::FocusControl(HWND form, Window* w) {
  HWND target = w->lastFocus;
  if (!target || !::IsWindow(target) || !::IsChild(form, target))
    target = ::GetNextDlgTabItem(form, nullptr, FALSE);
  if (!target || !::IsChild(form, target)) return false;
  ::SetFocus(target);
  return true;
}

// Exceptions are swallowed so none crosses the window system, and the message then goes to
// DefWindowProcW.
LRESULT CALLBACK WidgetSetImpl::FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  try {
    if (msg == WM_NCCREATE) {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    Window* w = WindowOf(hwnd);
    if (w) {
      switch (msg) {
        // Returning 0 keeps DefWindowProcW from destroying the form; closing is left to the sink.
        case WM_CLOSE:
          if (w->form) w->form->CloseRequested();
          return 0;
        case WM_COMMAND:
          // Only clicks from our own buttons with a sink are consumed; other commands fall through
          // to default handling.
          if (HIWORD(wp) == BN_CLICKED && lp) {
            Window* b = WindowOf(reinterpret_cast<HWND>(lp));
            if (b && b->kind == Window::Kind::Button && b->button) b->button->Clicked();
            return 0;
          }
          break;
        case DM_GETDEFID: {
          // Enter clicks the focused button.
          HWND focus = ::GetFocus();
          Window* b = focus && ::IsChild(hwnd, focus) ? WindowOf(focus) : nullptr;
          // The focused button's id with DC_HASDEFID makes Enter click it; 0 means no default
          // button.
          if (b && b->kind == Window::Kind::Button) return MAKELRESULT(::GetDlgCtrlID(focus), DC_HASDEFID);
          return 0;
        }
        case WM_ACTIVATE:
          // On deactivation the focused child is remembered; on activation it is restored, and
          // default handling runs only when restoring fails.
          if (LOWORD(wp) == WA_INACTIVE) {
            HWND focus = ::GetFocus();
            if (focus && ::IsChild(hwnd, focus)) w->lastFocus = focus;
          } else if (FocusControl(hwnd, w)) {
            return 0;
          }
          break;
        case WM_SETFOCUS:
          FocusControl(hwnd, w);
          return 0;
        default:
          break;
      }
    }
  } catch (...) {
  }
  return ::DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace ws::win32
