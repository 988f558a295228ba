// A thousand races in a row, each painted frame by frame on the real
// window, leave the memory where the first hundred left it, and each ends
// with its verdict on the picture.
#include "../common/designed_windows.h"
#include "controls/application.h"
#include "controls/graphics.h"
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

const char* const kVerdicts[] = {"Vyhr\xC3\xA1va vrchn\xC3\xBD voz\xC3\xADk",
                                 "Vyhr\xC3\xA1va spodn\xC3\xBD voz\xC3\xADk", "Rem\xC3\xADza"};

// Each verdict as the canvas writes it at (55, 20) on white, and its cell.
struct VerdictPicture {
  explicit VerdictPicture(const char* text)
      : bitmap(Application->WidgetSet().CreateSurface(designed::kRace.Image.Width,
                                                      designed::kRace.Image.Height)) {
    bitmap.Canvas()->Brush.Color = clWhite;
    bitmap.Canvas()->TextOut(55, 20, text);
    cell = bitmap.Canvas()->TextExtent(text);
  }
  bool ShownOn(TCanvas* canvas) {
    for (int y = 20; y < 20 + cell.cy; ++y)
      for (int x = 55; x < 55 + cell.cx; ++x)
        if (canvas->Pixels(x, y) != bitmap.Canvas()->Pixels(x, y)) return false;
    return cell.cx > 0 && cell.cy > 0;
  }
  TBitmap bitmap;
  ws::Size cell;
};

TEST_F(Soak, AThousandRacesDoNotGrowMemory) {
  std::vector<VerdictPicture> verdicts(std::begin(kVerdicts), std::end(kVerdicts));
  int shown[3] = {};
  ExpectFlat(kRaces, [&](int) {
    clock += 7919;  // a different race each time
    Form1->Button1->Click();
    Application->ProcessMessages();
    for (int v = 0; v < 3; ++v)
      if (verdicts[static_cast<std::size_t>(v)].ShownOn(Form1->Image1->Canvas())) {
        ++shown[v];
        break;
      }
  });
  EXPECT_EQ(shown[0] + shown[1] + shown[2], kRaces) << "races that ended without a verdict on the picture";
  for (int v = 0; v < 3; ++v) EXPECT_GT(shown[v], 0) << "no race ended with " << kVerdicts[v];
}

}  // namespace
