// A race frame as the click handler draws it: clear, two carts, start and
// finish lines; the repaint is left to the caller.
#pragma once

#include "unit1.h"

namespace bench {

inline void DrawRaceFrame(TCartDrawing& carts, int x1, int x2) {
  ZMAZ();
  carts.SP(x1, 50);
  carts.SP(x2, 100);
  TCanvas* canvas = Form1->Image1->Canvas();
  canvas->Line(50, -1, 50, 1000);
  canvas->Line(400, -1, 400, 1000);
}

}  // namespace bench
