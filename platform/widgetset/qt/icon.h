// The application icon from an ICO file's bytes.
#pragma once

#include <QIcon>
#include <string>

namespace ws::qt {

// The images best suited to the large and the small icon size; null when
// the file holds none Qt can show.
QIcon IconFromFile(const std::string& icoBytes);

}  // namespace ws::qt
