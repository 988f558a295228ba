/*
 * Draws two carts at the start line when the window is created. The button then runs a whole race
 * inside its click handler. Each pass clears the image, draws both carts at their TRace positions
 * and redraws the start and finish lines over them. It then moves each cart on by one or two
 * pixels, pauses and repaints, and when a cart reaches the threshold it writes the result at (55,
 * 20). TCartDrawing carries the pen position that SP sets and VOZIK, DOSKA and KOLESO move along,
 * and each handler builds its own. The layout bytes come from the table at compile time and are
 * registered by unit1::Initialization.
 */
#include "unit1.h"

#include "../platform/classes/layout_writer.h"
#include "../platform/classes/resource_list.h"
#include "../platform/rtl/rtl.h"

// ZMAZ reaches the image through this pointer, so it must point at the live form before FormCreate
// or Button1Click runs.
TForm1* Form1 = nullptr;

namespace {

// x of the start line, and also where both boards' left ends begin, matching TRace's initial X1
// and X2 of 50.
constexpr std::int32_t kStart = 50;
constexpr std::int32_t kFinish = 400;
// The race goes on while both carts are below this: their fronts just past the finish line.
constexpr std::int32_t kThreshold = 302;
// A cart covers the 252 pixels from 50 to 302 in 126 to 252 steps, so a race spends about 2.5 to 5
// seconds sleeping.
constexpr std::uint32_t kStepPauseMs = 20;

using enum layout::TKind;

// The window as designed, in stream order.
// clang-format off
constexpr layout::TLine kFormTable[] = {
    // object or property  kind         class or value
    {"Form1",              Root,        "TForm1"},
    {"Left",               Integer,     258},
    {"Height",             Integer,     361},
    {"Top",                Integer,     173},
    {"Width",              Integer,     636},
    {"Caption",            String,      "Form1"},
    {"ClientHeight",       Integer,     361},
    {"ClientWidth",        Integer,     636},
    {"OnCreate",           Identifier,  "FormCreate"},
    {"LCLVersion",         String,      "0.9.29"},

    {"Image1",             Child,       "TImage"},
    {"Left",               Integer,     8},
    {"Height",             Integer,     266},
    {"Top",                Integer,     8},
    {"Width",              Integer,     624},

    {"Button1",            Child,       "TButton"},
    {"Left",               Integer,     8},
    {"Height",             Integer,     81},
    {"Top",                Integer,     280},
    {"Width",              Integer,     624},
    {"Caption",            String,      "Štart"},
    {"OnClick",            Identifier,  "Button1Click"},
    {"TabOrder",           Integer,     0},
};
// clang-format on
constexpr auto kLayout = layout::Write<layout::StreamSize(kFormTable)>(kFormTable);
// Any table change that alters the stream's length must update this count, or the build stops
// here.
static_assert(kLayout.size() == 286);

// Each line runs from y = -1 to 1000, past both edges of the 266-pixel-high image, so it spans the
// full height.
void StartAndFinishLines(TCanvas* canvas) {
  canvas->Line(kStart, -1, kStart, 1000);
  canvas->Line(kFinish, -1, kFinish, 1000);
}

}  // namespace

// Built once on first call; its field and method names match the children and event values the
// layout table uses.
const TPublishedInfo* TForm1::Published() const {
  using P = ::Published<TForm1>;
  static const TPublishedInfo info{
      "TForm1",
      "Unit1",
      {P::Field("Button1", &TForm1::Button1), P::Field("Image1", &TForm1::Image1)},
      {P::Method("Button1Click", &TForm1::Button1Click), P::Method("FormCreate", &TForm1::FormCreate)}};
  return &info;
}

void ZMAZ() {
  Form1->Image1->Canvas()->Brush.Color = clWhite;
  // The rectangle reaches past every edge, so the outline falls outside the image and only white
  // fill shows.
  Form1->Image1->Canvas()->Rectangle(-1, -1, 1000, 1000);
}

// After the call X is A + 75, not A, because VOZIK moves it; each cart therefore needs a fresh SP.
void TCartDrawing::SP(std::int32_t A, std::int32_t B) {
  X = A;
  Y = B;
  VOZIK();
}

void TCartDrawing::VOZIK() {
  DOSKA();
  // Wheel centres sit 25 and 75 pixels right of the board's left end: with A = 50 they are at x 75
  // and 125 on a board spanning 50 to 150.
  X += 25;
  KOLESO();
  X += 50;
  KOLESO();
}

void TCartDrawing::DOSKA() {
  Image->Canvas()->Brush.Color = clRed;
  // The board spans Y - 10 to Y, just above the row. The wheels are centred on Y with radius 15,
  // so their upper halves overlap the board.
  Image->Canvas()->Rectangle(X, Y, X + 100, Y - 10);
}

void TCartDrawing::KOLESO() {
  Image->Canvas()->Brush.Color = clBlue;
  Image->Canvas()->Ellipse(X - 15, Y - 15, X + 15, Y + 15);
}

void TForm1::FormCreate(TObject*) {
  TCartDrawing carts(Image1);
  ZMAZ();
  StartAndFinishLines(Image1->Canvas());
  // Rows 50 and 100 are the same as TRace's Y1 and Y2, so the first race frame starts from this
  // picture.
  carts.SP(kStart, 50);
  carts.SP(kStart, 100);
}

bool TRace::GoesOn() const { return X1 < kThreshold && X2 < kThreshold; }

void TRace::Step() {
  // With X1 = 301 the race goes on; one step of 1 or 2 takes it to 302 or 303, and GoesOn then
  // ends it.
  X1 = X1 + Random(2) + 1;
  X2 = X2 + Random(2) + 1;
}

void DrawRaceFrame(TCartDrawing& carts, const TRace& race) {
  // Lines are drawn after the carts so they stay visible where a board crosses them.
  ZMAZ();
  carts.SP(race.X1, race.Y1);
  carts.SP(race.X2, race.Y2);
  StartAndFinishLines(carts.Image->Canvas());
}

void TForm1::Button1Click(TObject*) {
  TCartDrawing carts(Image1);
  Randomize();
  TRace race;
  while (race.GoesOn()) {
    DrawRaceFrame(carts, race);
    race.Step();
    Sleep(kStepPauseMs);
    Image1->Repaint();
  }
  Image1->Canvas()->Brush.Color = clWhite;
  // X1 is the upper cart (row 50). For example, 303 against 302 names the upper cart, and 302
  // against 302 gives a draw.
  if (race.X1 > race.X2)
    Image1->Canvas()->TextOut(55, 20, "Vyhráva vrchný vozík");
  else if (race.X1 < race.X2)
    Image1->Canvas()->TextOut(55, 20, "Vyhráva spodný vozík");
  else
    Image1->Canvas()->TextOut(55, 20, "Remíza");
}

namespace unit1 {
const std::string& LayoutData() {
  // Built once from the compile-time bytes; the static string keeps the returned reference valid
  // for the rest of the program.
  static const std::string data(kLayout.begin(), kLayout.end());
  return data;
}

void Initialization() { ResourceList()->Add("TForm1", "FORMDATA", {LayoutData()}); }
}  // namespace unit1
