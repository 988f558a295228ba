// The resident set of this process, for memory soak tests and benchmarks.
#pragma once

#include <fstream>
#include <string>

namespace testsupport {

// In KiB, from /proc; 0 where there is none.
inline long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

}  // namespace testsupport
