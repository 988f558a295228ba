// The back end under test, and what a test needs to ask the window system
// beneath it directly: the theme's colours, where the keyboard focus is, a
// key press, a close request. One implementation per back end
// (qt_window_system.cpp, win32_window_system.cpp); the cases of the
// contract are written once against this header.
#pragma once

#include <string>

#include "widgetset/widgetset.h"

// The back end of this build, initialised once for the whole test program
// and kept to its end.
ws::WidgetSet& Backend();

namespace window_system {

// Where the window systems beneath the back ends draw differently, so
// that each such case says so in one place.
struct Differences {
  bool glyphEdgesSmoothed;  // GDI (under Wine) blends the edges of glyphs into the background
  bool dotEllipseDrawn;     // an ellipse in a 1 x 1 box is a dot (GDI draws nothing)
};
extern const Differences kDifferences;

// The colour the desktop theme gives a system colour, as 0x00BBGGRR.
ws::Color ThemeColour(ws::SystemColor c);

// The user asks to close the top-level window with this caption, as the
// title bar's close button does. False when there is no such window.
bool RequestClose(const std::string& caption);

// Makes the top-level window with this caption the active one.
void Activate(const std::string& caption);

// The caption of the control that has the keyboard focus; "" when none.
std::string FocusedCaption();

enum class Key { Tab, Space, Return, KeypadEnter };
// Presses and releases the key on the focused control, and handles what it sends.
void Press(Key k);

// Clicks the button with this caption on the top-level window with this
// caption, with the mouse where the window system has one. False when
// there is no such button.
bool ClickButton(const std::string& form, const std::string& button);

// Whether a top-level window with this caption exists.
bool WindowExists(const std::string& caption);

}  // namespace window_system
