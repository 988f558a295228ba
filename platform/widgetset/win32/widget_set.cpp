// Start and stop, the application's icons, the message box.
#include "widget_set.h"

#include <stdexcept>

#include "backend.h"
#include "gdi_objects.h"
#include "text.h"

namespace ws::win32 {

// The instance that AppProc forwards timer ticks to. Initialize sets it, and Finalize of that same
// instance clears it.
WidgetSetImpl* current = nullptr;

// A second call returns at once. The three classes are registered from one WNDCLASSEXW, so each
// class keeps the fields set for the class before it unless they are changed; the image class
// therefore inherits the arrow cursor and the button-face background.
void WidgetSetImpl::Initialize(const std::string& appTitle) {
  if (appWindow_) return;
  instance_ = ::GetModuleHandleW(nullptr);
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&icc);

  HICON appIcon = ::LoadIconW(instance_, L"MAINICON");
  if (!appIcon) appIcon = ::LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.hInstance = instance_;
  wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hIcon = appIcon;
  wc.lpfnWndProc = AppProc;
  wc.lpszClassName = kAppClass;
  if (!::RegisterClassExW(&wc)) throw std::runtime_error("Cannot register the application window class");

  wc.lpfnWndProc = FormProc;
  wc.lpszClassName = kFormClass;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  if (!::RegisterClassExW(&wc)) throw std::runtime_error("Cannot register the form window class");

  wc.lpfnWndProc = ImageProc;
  wc.lpszClassName = kImageClass;
  wc.style = 0;
  wc.hIcon = nullptr;
  if (!::RegisterClassExW(&wc)) throw std::runtime_error("Cannot register the image window class");
  classesRegistered_ = true;

  current = this;
  // A hidden, zero-size popup that is never shown; its only work is receiving WM_TIMER for every
  // timer.
  appWindow_ = ::CreateWindowExW(0, kAppClass, Widen(appTitle).c_str(), WS_POPUP, 0, 0, 0, 0, nullptr,
                                 nullptr, instance_, nullptr);
  if (!appWindow_) throw std::runtime_error("Cannot create the application window");

  LOGFONTW lf = MessageFont();
  // One font shared by every button; Finalize frees it.
  messageFont_ = Counted(::CreateFontIndirectW(&lf));
}

// Each handle is nulled after it is freed, so a second call frees nothing again. Timers are killed
// while their window still exists.
void WidgetSetImpl::Finalize() {
  for (auto& [id, sink] : timers_) ::KillTimer(appWindow_, id);
  timers_.clear();
  if (appWindow_) ::DestroyWindow(appWindow_);
  appWindow_ = nullptr;
  FreeObject(messageFont_);
  messageFont_ = nullptr;
  FreeIcon(bigIcon_);
  FreeIcon(smallIcon_);
  bigIcon_ = smallIcon_ = nullptr;
  if (classesRegistered_) {
    ::UnregisterClassW(kImageClass, instance_);
    ::UnregisterClassW(kFormClass, instance_);
    ::UnregisterClassW(kAppClass, instance_);
    classesRegistered_ = false;
  }
  if (current == this) current = nullptr;
}

// The old icons are freed before the new ones are made. Every open form is sent the new icons, and
// CreateForm sends them to forms made later.
void WidgetSetImpl::SetApplicationIcon(std::string_view ico) {
  FreeIcon(bigIcon_);
  FreeIcon(smallIcon_);
  bigIcon_ = IconFromFile(ico, ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON));
  smallIcon_ = IconFromFile(ico, ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON));
  for (HWND form : forms_) ApplyIcons(form);
}

void WidgetSetImpl::ApplyIcons(HWND form) {
  if (bigIcon_) ::SendMessageW(form, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
  if (smallIcon_) ::SendMessageW(form, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
}

// The active window, if there is one, owns the box, so the box is modal to that window.
void WidgetSetImpl::ShowMessageBox(const std::string& title, const std::string& text) {
  ::MessageBoxW(::GetActiveWindow(), Widen(text).c_str(), Widen(title).c_str(), MB_OK);
}

}  // namespace ws::win32

namespace ws {

// The widget set comes back uninitialized: forms and timers only work after Initialize.
std::unique_ptr<WidgetSet> CreateWidgetSet() { return std::make_unique<win32::WidgetSetImpl>(); }

}  // namespace ws
