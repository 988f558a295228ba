// The checked-in icon file is what the generator draws today.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_files.h"

namespace resource_tests {
namespace {

// Runs the generator as a child process. Its output goes to a temp file named after the process
// id, so concurrent test processes don't write the same path.
TEST(IconGenerator, ReproducesTheCheckedInFile) {
  const std::filesystem::path out =
      std::filesystem::path(::testing::TempDir()) / ("mainicon-" + std::to_string(::getpid()) + ".ico");
  // Both paths are quoted so that spaces in them survive the shell.
  const std::string command = std::string("\"") + ICON_GENERATOR_PATH + "\" \"" + out.string() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string drawn = ReadFile(out.string());
  // The file is removed before the asserts below, which return early on failure.
  std::filesystem::remove(out);
  const std::string committed = ReadFile(MAINICON_PATH);
  ASSERT_EQ(drawn.size(), committed.size());
  // The sizes are asserted equal first, because mismatch reads committed over drawn's length.
  const auto diff = std::mismatch(drawn.begin(), drawn.end(), committed.begin());
  EXPECT_TRUE(diff.first == drawn.end())
      << "first difference at byte " << (diff.first - drawn.begin()) << "; regenerate resources/mainicon.ico";
}

}  // namespace
}  // namespace resource_tests
