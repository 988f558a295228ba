#include "colors.h"

#include <QApplication>
#include <QPalette>

namespace ws::qt {

QColor SystemColor(int index) {
  const QPalette pal = QApplication::palette();
  switch (index) {
    case 5:
      return pal.color(QPalette::Base);  // COLOR_WINDOW
    case 8:
      return pal.color(QPalette::WindowText);  // COLOR_WINDOWTEXT
    case 13:
      return pal.color(QPalette::Highlight);  // COLOR_HIGHLIGHT
    case 14:
      return pal.color(QPalette::HighlightedText);  // COLOR_HIGHLIGHTTEXT
    case 16:
      return pal.color(QPalette::Dark);  // COLOR_BTNSHADOW
    case 18:
      return pal.color(QPalette::ButtonText);  // COLOR_BTNTEXT
    case 20:
      return pal.color(QPalette::Light);  // COLOR_BTNHIGHLIGHT
    default:
      return pal.color(QPalette::Button);  // COLOR_BTNFACE and the rest
  }
}

QRgb ToRgb(Color c) {
  if (c & kSystemColorFlag) return SystemColor(static_cast<int>(c & 0xFF)).rgb();
  return qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
              static_cast<int>((c >> 16) & 0xFF));
}

QString ToQString(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace ws::qt
