// Writes the program's registered layout data to a file: the seed corpus.
#include <cstdio>
#include <fstream>

#include "unit1.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  std::ofstream(argv[1], std::ios::binary) << unit1::LayoutData();
  return 0;
}
