// The end-to-end tests' main: how the programs are started comes from the
// command line, so that one suite runs the Linux programs and, registered
// again for each architecture, the Windows executables under Wine.
//   e2e_tests [--start=native]
//   e2e_tests --start=wine64 --exe-dir=DIR --wine-prefix=DIR
// Suites named Native* concern the Linux program alone; the Wine runs are
// registered without them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "program_window.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  e2e::HowStarted& how = e2e::Started();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&](const std::string& flag) { return arg.substr(flag.size()); };
    if (arg.rfind("--start=", 0) == 0) {
      how.Name = value("--start=");
    } else if (arg.rfind("--exe-dir=", 0) == 0) {
      how.ExeDir = value("--exe-dir=");
    } else if (arg.rfind("--wine-prefix=", 0) == 0) {
      how.WinePrefix = value("--wine-prefix=");
    } else {
      std::fprintf(stderr, "e2e_tests: unknown argument %s\n", arg.c_str());
      return 2;
    }
  }
  if (how.Name != "native" && how.Name != "wine32" && how.Name != "wine64") {
    std::fprintf(stderr, "e2e_tests: --start takes native, wine32 or wine64\n");
    return 2;
  }
  return RUN_ALL_TESTS();
}
