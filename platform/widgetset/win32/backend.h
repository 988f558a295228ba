// The widget set of this back end. Its methods live with their concern:
// widget_set.cpp (start, stop, icons, message box), windows.cpp (forms and
// buttons), images.cpp (image controls and their painting), event_loop.cpp
// (timers and the event loop), icon.cpp (icons from an ICO file).
//
// Our interface's method names (ShowWindow, DestroyWindow, ...) are also
// Win32 functions: inside the class the API is always called with "::".
#pragma once

// clang-format off
#include <windows.h>  // first: commctrl.h builds on it
#include <commctrl.h>
// clang-format on

#include <map>
#include <memory>
#include <set>
#include <string>

#include "../widgetset.h"
#include "surface.h"
#include "window.h"

namespace ws::win32 {

inline constexpr wchar_t kAppClass[] = L"CanvasProgramsApplication";
inline constexpr wchar_t kFormClass[] = L"CanvasProgramsForm";
inline constexpr wchar_t kImageClass[] = L"CanvasProgramsImage";

// Control ids start above IDOK and IDCANCEL.
constexpr int kFirstControlId = 100;
// Posted to an image whose picture changed; see Window::pictureChanged.
constexpr UINT kPictureChangedMessage = WM_APP + 1;

class WidgetSetImpl;
// The one that timer messages go to.
extern WidgetSetImpl* current;

class WidgetSetImpl final : public WidgetSet {
 public:
  ~WidgetSetImpl() override { Finalize(); }

  void Initialize(const std::string& appTitle) override;
  void Finalize() override;
  void SetApplicationIcon(std::string_view ico) override;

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

  // An image's picture when it is one of ours; null for other windows.
  static const Surface* PictureOf(const Window* w);

  static void InvalidateWhole(Window* w);

 private:
  Window* CreateChild(Window* parent, const wchar_t* cls, const ControlParams& p, DWORD style,
                      Window::Kind kind);

  void ApplyIcons(HWND form);

  // The image of an ICO file best suited to cx x cy. The file's directory
  // becomes a resource directory (offsets replaced by ids) for the lookup.
  static HICON IconFromFile(std::string_view ico, int cx, int cy);

  void Dispatch(MSG& msg);
  void Tick(UINT_PTR id);

  // Gives the focus to the form's last focused control, else its first tab stop.
  static bool FocusControl(HWND form, Window* w);

  static LRESULT CALLBACK AppProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK ImageProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

  HINSTANCE instance_ = nullptr;
  HWND appWindow_ = nullptr;
  bool classesRegistered_ = false;
  HFONT messageFont_ = nullptr;
  HICON bigIcon_ = nullptr, smallIcon_ = nullptr;
  std::set<HWND> forms_;
  std::map<UINT_PTR, TimerSink*> timers_;
  UINT_PTR nextTimerId_ = 1;
  int nextControlId_ = kFirstControlId;
  bool quitSeen_ = false;
};

}  // namespace ws::win32
