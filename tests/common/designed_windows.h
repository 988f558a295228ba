// The designed geometry of the two main windows: where each opens on the
// screen, its client area, and where its controls lie in that area.
#pragma once

namespace designed {

// A control's place in its window's client area.
struct Box {
  int Left, Top, Width, Height;
  int Right() const { return Left + Width; }
  int Bottom() const { return Top + Height; }
};

struct MainWindow {
  int Left, Top;  // the outer top-left corner on the screen
  int ClientWidth, ClientHeight;
  Box Image;  // Image1, the drawing area
};

// Tandrel, the race: one wide "Štart" button under the drawing area.
inline constexpr MainWindow kRace{258, 173, 636, 361, {8, 8, 624, 266}};
inline constexpr Box kRaceButton{8, 280, 624, 81};

// Omvira, the garden: "Štart", "Stop" and "Reset" right of the drawing area.
inline constexpr MainWindow kGarden{302, 190, 731, 629, {17, 16, 607, 592}};
inline constexpr Box kGardenButtons[] = {{640, 24, 75, 25}, {640, 64, 75, 25}, {640, 104, 75, 25}};

}  // namespace designed
