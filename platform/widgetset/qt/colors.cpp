#include "colors.h"

#include <QApplication>
#include <QPalette>

namespace ws::qt {

namespace {

// The palette's role for each system colour, in the order of SystemColor.
constexpr QPalette::ColorRole kRoles[kSystemColorCount] = {
    QPalette::Button,           // ButtonFace
    QPalette::ButtonText,       // ButtonText
    QPalette::Dark,             // ButtonShadow
    QPalette::Light,            // ButtonHighlight
    QPalette::Base,             // Window
    QPalette::WindowText,       // WindowText
    QPalette::Highlight,        // Highlight
    QPalette::HighlightedText,  // HighlightText
};

}  // namespace

QColor PaletteColor(SystemColor c) { return QApplication::palette().color(kRoles[static_cast<int>(c)]); }

QRgb ToRgb(Color c) {
  if (IsSystemColor(c)) return PaletteColor(SystemColorOf(c)).rgb();
  return qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
              static_cast<int>((c >> 16) & 0xFF));
}

QString ToQString(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace ws::qt
