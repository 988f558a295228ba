#include "colors.h"

namespace ws::win32 {

namespace {

// The COLOR_* index of each system colour, in the order of SystemColor.
constexpr int kIndices[kSystemColorCount] = {
    COLOR_BTNFACE,        // ButtonFace
    COLOR_BTNTEXT,        // ButtonText
    COLOR_BTNSHADOW,      // ButtonShadow
    COLOR_BTNHIGHLIGHT,   // ButtonHighlight
    COLOR_WINDOW,         // Window
    COLOR_WINDOWTEXT,     // WindowText
    COLOR_HIGHLIGHT,      // Highlight
    COLOR_HIGHLIGHTTEXT,  // HighlightText
};

}  // namespace

COLORREF Resolve(Color c) {
  if (IsSystemColor(c)) return ::GetSysColor(kIndices[static_cast<int>(SystemColorOf(c))]);
  return c & 0x00FFFFFF;
}

}  // namespace ws::win32
