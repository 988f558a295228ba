// The application icon from an ICO file's bytes.
#pragma once

#include <QIcon>
#include <string_view>

namespace ws::qt {

// The images best suited to the large and the small icon size; null when
// the file holds none Qt can show.
QIcon IconFromFile(std::string_view icoBytes);

}  // namespace ws::qt
