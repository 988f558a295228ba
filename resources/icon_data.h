// The application icon file, embedded in the executable.
#pragma once

#include <span>
#include <string_view>

namespace resources {
// The icon file's bytes as consecutive pieces of one constant array, which
// lasts the whole run; joined, they are the whole file.
std::span<const std::string_view> MainIconPieces();
}  // namespace resources
