// Colours and strings of the interface in Qt's terms.
#pragma once

#include <QColor>
#include <QString>
#include <string>

#include "../widgetset.h"

namespace ws::qt {

// The current palette's colour for it.
QColor PaletteColor(SystemColor c);

QRgb ToRgb(Color c);

QString ToQString(const std::string& utf8);

}  // namespace ws::qt
