// The application icon file, embedded in the executable.
#pragma once

#include <string>
#include <vector>

namespace resources {
// The icon file's bytes as consecutive pieces; joined, they are the whole file.
std::vector<std::string> MainIconPieces();
}  // namespace resources
