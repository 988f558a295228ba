// A real X server seen from outside, as a user sees it: find windows by
// name, read their geometry, read screen pixels, click, type and ask a
// window to close the way a window manager does. Works on any X client
// (Qt programs, Windows programs under Wine); the display is $DISPLAY.
//
// Tools used: xdotool (search, mouse, keys), xwininfo (geometry); pixels and
// close requests go through libxcb directly.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

using WindowId = std::uint32_t;

struct ScreenRect {
  int X = 0, Y = 0, Width = 0, Height = 0;
};

struct WindowGeometry {
  int X = 0, Y = 0, Width = 0, Height = 0;  // absolute upper left, inside size
  bool Viewable = false;
};

// Screen pixels as 0x00RRGGBB (the usual screen order, red highest).
class Image {
 public:
  Image() = default;
  Image(int width, int height) : width_(width), height_(height), pixels_(std::size_t(width) * height) {}
  int Width() const { return width_; }
  int Height() const { return height_; }
  std::uint32_t At(int x, int y) const { return pixels_[std::size_t(y) * width_ + x]; }
  void Set(int x, int y, std::uint32_t rgb) { pixels_[std::size_t(y) * width_ + x] = rgb; }
  bool operator==(const Image&) const = default;
  // A binary PPM, to look at a failure.
  bool SavePpm(const std::string& path) const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

// Connects to $DISPLAY, retrying for a few seconds, and keeps that connection
// open until the process ends: an X server resets when its last client
// leaves (Xvfb without -noreset) and refuses connections meanwhile, which a
// program started by the test must not run into.
// Returns "" when connected, else what is wrong: "$DISPLAY is not set", ...
std::string HoldDisplay();
std::string DisplayProblem();  // the same as HoldDisplay
bool DisplayAvailable();

// The first visible window whose name is exactly `name` (of process pid when
// given), waited for up to timeout; nullopt when none came.
std::optional<WindowId> WaitForWindow(const std::string& name, std::chrono::milliseconds timeout,
                                      pid_t pid = 0);
// Geometry from xwininfo; nullopt when the window is gone.
std::optional<WindowGeometry> GetGeometry(WindowId id);
// The root window's pixels in r, which must lie on the screen.
Image GrabScreen(const ScreenRect& r);

// Grabs of one area over a connection of its own kept open, to grab as
// often as the server answers.
class ScreenGrabber {
 public:
  explicit ScreenGrabber(const ScreenRect& r);
  ~ScreenGrabber();
  ScreenGrabber(const ScreenGrabber&) = delete;
  ScreenGrabber& operator=(const ScreenGrabber&) = delete;
  Image Grab();

 private:
  struct Connection;
  std::unique_ptr<Connection> conn_;
  ScreenRect rect_;
};

// A window of one colour (0xRRGGBB, as the screen can show it) lying over
// part of the screen the way a menu or a tooltip does, from a connection of
// its own; mapped when made, destroyed with it. Each returns once the server
// has done it.
class CoveringWindow {
 public:
  CoveringWindow(const ScreenRect& r, std::uint32_t rgb);
  ~CoveringWindow();
  CoveringWindow(const CoveringWindow&) = delete;
  CoveringWindow& operator=(const CoveringWindow&) = delete;

 private:
  struct Connection;
  std::unique_ptr<Connection> conn_;
  std::uint32_t window_ = 0;
};
// The colour (0xRRGGBB) the screen shows when told to show rgb: itself on a
// 24-bit screen, cut to the channels' bits on a 16-bit one.
class ShownColours {
 public:
  ShownColours();
  std::uint32_t operator()(std::uint32_t rgb) const;

 private:
  std::uint32_t masks_[3] = {};
};

// XTEST input, as from the real mouse and keyboard.
void Click(int screenX, int screenY, int button = 1);
// Key names as xdotool takes them: "Tab", "space", "Return", "alt+F4".
void PressKeys(const std::vector<std::string>& keys);
// Gives the window the keyboard focus (there may be no window manager to do it).
void Focus(WindowId id);

// One image of a window's icon as a window manager reads it from
// _NET_WM_ICON: pixels 0xAARRGGBB, row by row from the top.
struct IconImage {
  int Width = 0, Height = 0;
  std::vector<std::uint32_t> Argb;
};
// The images of the window's icon in the order the window lists them; empty
// when it has none.
std::vector<IconImage> WindowIcons(WindowId id);

// Sends WM_DELETE_WINDOW as a window manager does for its close button;
// false when the window does not take that protocol.
bool SendCloseRequest(WindowId id);

}  // namespace testsupport
