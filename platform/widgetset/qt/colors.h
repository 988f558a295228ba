// Colours and strings of the interface in Qt's terms.
#pragma once

#include <QColor>
#include <QString>
#include <string>

#include "../widgetset.h"

namespace ws::qt {

QColor SystemColor(int index);

QRgb ToRgb(Color c);

QString ToQString(const std::string& utf8);

}  // namespace ws::qt
