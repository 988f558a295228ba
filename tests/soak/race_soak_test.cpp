// A thousand races in a row, each painted frame by frame on the real
// window, leave the memory where the first hundred left it.
#include "soak_fixture.h"

namespace {

// Under ASan every pixel write is checked and a race takes ten times as
// long; a fifth of the races there still shows a leak, and LeakSanitizer
// looks for the rest.
#ifdef SOAK_UNDER_ASAN
constexpr int kRaces = 200;
#else
constexpr int kRaces = 1000;
#endif

TEST_F(Soak, AThousandRacesDoNotGrowMemory) {
  int verdicts = 0;
  ExpectFlat(kRaces, [&](int) {
    clock += 7919;  // a different race each time
    Form1->Button1->Click();
    Application->ProcessMessages();
    ++verdicts;
  });
  EXPECT_EQ(verdicts, kRaces);
  // The last race's verdict is on the picture: white behind dark glyphs at (55, 20).
  int dark = 0;
  for (int y = 20; y < 36; ++y)
    for (int x = 55; x < 200; ++x) dark += Form1->Image1->Canvas()->Pixels(x, y) != clWhite;
  EXPECT_GT(dark, 20);
}

}  // namespace
