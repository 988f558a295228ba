// The narrow interface between the component layer and a window system.
//
// A back end implements WidgetSet and DrawingSurface; nothing above this
// header sees a Qt or Win32 type. Windows are opaque handles owned by the
// back end; callbacks go back up through the small sink interfaces below.
//
// Method names avoid the Win32 macros (TextOut, MessageBox, ...).
//
// Back ends:
//   qt/     Qt 6 Widgets (xcb on a desktop, offscreen for headless tests)
//   win32/  Win32 and GDI (mingw-w64, i386)
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ws {

// 0x00BBGGRR, red in the lowest byte. With the high bit set, the low byte
// names a SystemColor instead, resolved by the back end.
using Color = std::uint32_t;
constexpr Color kSystemColorFlag = 0x80000000u;

// The colours of the user's desktop theme.
enum class SystemColor : std::uint8_t {
  ButtonFace,  // also what an unknown system colour resolves to
  ButtonText,
  ButtonShadow,
  ButtonHighlight,
  Window,
  WindowText,
  Highlight,
  HighlightText,
};
constexpr int kSystemColorCount = 8;

constexpr Color ToColor(SystemColor c) { return kSystemColorFlag | static_cast<Color>(c); }
constexpr bool IsSystemColor(Color c) { return (c & kSystemColorFlag) != 0; }
// The system colour a flagged Color names; ButtonFace for a number no name has.
constexpr SystemColor SystemColorOf(Color c) {
  const Color index = c & 0xFF;
  return index < kSystemColorCount ? static_cast<SystemColor>(index) : SystemColor::ButtonFace;
}

constexpr Color kWindowTextColor = ToColor(SystemColor::WindowText);
constexpr Color kButtonFaceColor = ToColor(SystemColor::ButtonFace);

struct Rect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

struct Size {
  int cx = 0, cy = 0;
};

// A bitmap with drawing primitives. Coordinates are pixels, origin top left;
// anything outside the bitmap is clipped. Boxes exclude their right and
// bottom edges and arrive normalised (Left <= Right, Top <= Bottom).
class DrawingSurface {
 public:
  virtual ~DrawingSurface() = default;

  virtual int Width() const = 0;
  virtual int Height() const = 0;

  // Brush only, no outline.
  virtual void FillRect(const Rect& r, Color brush) = 0;
  // 1-pixel outline in the pen colour on the outermost ring, inside in the brush.
  virtual void Rectangle(const Rect& r, Color pen, Color brush) = 0;
  // The ellipse inscribed in r: 1-pixel outline in the pen, inside in the brush.
  virtual void Ellipse(const Rect& r, Color pen, Color brush) = 0;
  // 1-pixel line, start point drawn, end point not.
  virtual void Line(int x1, int y1, int x2, int y2, Color pen) = 0;
  // Text in the system's message font with the top left of its cell at (x, y).
  // When opaque is true the cell behind the glyphs is filled with brush.
  virtual void DrawString(int x, int y, const std::u16string& text, Color font, bool opaque, Color brush) = 0;
  virtual Size TextExtent(const std::u16string& text) = 0;

  // Read back one pixel; outside the bitmap gives 0xFFFFFFFF.
  virtual Color Pixel(int x, int y) const = 0;
};

// Opaque window handle; each back end defines the struct.
struct Window;

class FormSink {
 public:
  virtual ~FormSink() = default;
  // The user asked to close the window (title bar, system menu, Alt+F4).
  virtual void CloseRequested() = 0;
};

class ButtonSink {
 public:
  virtual ~ButtonSink() = default;
  // Mouse click or keyboard activation.
  virtual void Clicked() = 0;
};

class ImageSink {
 public:
  virtual ~ImageSink() = default;
  // What to paint, unscaled from the control's top left; may be null.
  virtual const DrawingSurface* Picture() const = 0;
};

class TimerSink {
 public:
  virtual ~TimerSink() = default;
  virtual void Tick() = 0;
};

// Where a window is and what it shows, for tests and benchmarks.
struct WindowInfo {
  Rect Frame;           // outer rectangle on the screen, frame and title bar included
  Rect Client;          // client area on the screen
  std::string Caption;  // UTF-8
  bool Visible = false;
};

struct FormParams {
  int Left = 0, Top = 0;  // outer top-left corner on the screen
  int ClientWidth = 0, ClientHeight = 0;
  std::string Caption;  // UTF-8
};

struct ControlParams {
  int Left = 0, Top = 0, Width = 0, Height = 0;  // in the parent's client area
  std::string Caption;                           // UTF-8
  int TabOrder = -1;                             // -1: takes no focus
};

using TimerId = std::uintptr_t;  // 0 means none

class WidgetSet {
 public:
  virtual ~WidgetSet() = default;

  // Opens the display and creates the application's own window.
  // Throws std::runtime_error when there is no window system to talk to.
  virtual void Initialize(const std::string& appTitle) = 0;
  virtual void Finalize() = 0;

  // The application icon: an ICO file's bytes. Used by forms without one.
  virtual void SetApplicationIcon(std::string_view icoBytes) = 0;

  virtual Window* CreateForm(const FormParams& p, FormSink* sink) = 0;
  virtual Window* CreateButton(Window* parent, const ControlParams& p, ButtonSink* sink) = 0;
  virtual Window* CreateImage(Window* parent, const ControlParams& p, ImageSink* sink) = 0;
  virtual void DestroyWindow(Window* w) = 0;

  virtual void ShowWindow(Window* w) = 0;
  // Marks the window for painting at the next paint cycle.
  virtual void Invalidate(Window* w) = 0;
  // Paints the window now, before returning.
  virtual void Repaint(Window* w) = 0;

  virtual WindowInfo GetWindowInfo(Window* w) = 0;
  // The client area as the window system shows it now, read back pixel by pixel.
  virtual std::unique_ptr<DrawingSurface> GrabWindow(Window* w) = 0;

  // A new surface, all black.
  virtual std::unique_ptr<DrawingSurface> CreateSurface(int width, int height) = 0;

  // Starts a periodic system timer; the first tick comes one period later,
  // through the event loop. Returns 0 when the system has none to give.
  virtual TimerId StartTimer(unsigned intervalMs, TimerSink* sink) = 0;
  // Stops it before returning; a tick already queued is not delivered.
  virtual void StopTimer(TimerId id) = 0;

  // Runs the event loop until Terminate.
  virtual void Run() = 0;
  // Handles what is queued now and returns.
  virtual void ProcessMessages() = 0;
  virtual void Terminate() = 0;

  // A modal message box with an OK button.
  virtual void ShowMessageBox(const std::string& title, const std::string& text) = 0;
};

// The back end linked into this build.
std::unique_ptr<WidgetSet> CreateWidgetSet();

}  // namespace ws
