#pragma once

#include <string>

namespace rtl {
// The executable's file name without directory and extension.
std::string ExecutableTitle();
}  // namespace rtl
