// The window system beneath the Win32 back end: user32, read and driven
// through its messages.
#include <windows.h>

#include <string>

#include "backend.h"
#include "widgetset/win32/widget_set.h"

namespace window_system {

const Differences kDifferences{true, false};

namespace {

// Calls MultiByteToWideChar twice, first with no buffer to learn the length, then to fill the
// string; the explicit length means no terminator is counted, and an empty input gives an empty
// result.
std::wstring Wide(const std::string& utf8) {
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
  return w;
}

// Same two-pass conversion back to UTF-8 with WideCharToMultiByte.
std::string Utf8(const std::wstring& w) {
  const int n =
      ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

// Matches the window title exactly, of any window class.
HWND TopLevel(const std::string& caption) { return ::FindWindowW(nullptr, Wide(caption).c_str()); }

}  // namespace

ws::Color ThemeColour(ws::SystemColor c) {
  // Starts at the button face, so a colour that no case below matches reads as the button face.
  int index = COLOR_BTNFACE;
  switch (c) {
    case ws::SystemColor::ButtonFace:
      index = COLOR_BTNFACE;
      break;
    case ws::SystemColor::ButtonText:
      index = COLOR_BTNTEXT;
      break;
    case ws::SystemColor::ButtonShadow:
      index = COLOR_BTNSHADOW;
      break;
    case ws::SystemColor::ButtonHighlight:
      index = COLOR_BTNHIGHLIGHT;
      break;
    case ws::SystemColor::Window:
      index = COLOR_WINDOW;
      break;
    case ws::SystemColor::WindowText:
      index = COLOR_WINDOWTEXT;
      break;
    case ws::SystemColor::Highlight:
      index = COLOR_HIGHLIGHT;
      break;
    case ws::SystemColor::HighlightText:
      index = COLOR_HIGHLIGHTTEXT;
      break;
  }
  // GetSysColor returns a COLORREF with red in the low byte, green next and blue in bits 16 to 23,
  // the same layout as ws::Color.
  return static_cast<ws::Color>(::GetSysColor(index));
}

bool RequestClose(const std::string& caption) {
  HWND w = TopLevel(caption);
  if (!w) return false;
  ::SendMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  return true;
}

void Activate(const std::string& caption) {
  // The window is brought to the foreground and made active, and then pending messages are
  // handled.
  if (HWND w = TopLevel(caption)) {
    ::SetForegroundWindow(w);
    ::SetActiveWindow(w);
  }
  Backend().ProcessMessages();
}

std::string FocusedCaption() {
  HWND f = ::GetFocus();
  if (!f) return {};
  // Captions longer than 255 characters come back cut short.
  wchar_t text[256] = {};
  ::GetWindowTextW(f, text, 256);
  return Utf8(text);
}

void Press(Key k) {
  // Return and KeypadEnter share VK_RETURN and differ only in the extended-key flag below.
  const WPARAM vk = k == Key::Tab ? VK_TAB : k == Key::Space ? VK_SPACE : VK_RETURN;
  const LPARAM extended = k == Key::KeypadEnter ? 0x01000000 : 0;  // the keypad's Enter
  // Key down carries a repeat count of 1; key up also sets bits 30 and 31, the key's previous
  // state and the release.
  HWND to = ::GetFocus();
  ::PostMessageW(to, WM_KEYDOWN, vk, 1 | extended);
  ::PostMessageW(to, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u | extended));
  Backend().ProcessMessages();
}

bool ClickButton(const std::string& form, const std::string& button) {
  HWND b = ::FindWindowExW(TopLevel(form), nullptr, L"BUTTON", Wide(button).c_str());
  // Only direct children of class BUTTON with exactly this caption match; BM_CLICK is sent, so the
  // click is handled before this returns.
  if (!b) return false;
  ::SendMessageW(b, BM_CLICK, 0, 0);
  return true;
}

bool WindowExists(const std::string& caption) { return TopLevel(caption) != nullptr; }

}  // namespace window_system
