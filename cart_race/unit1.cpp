#include "unit1.h"

#include "../platform/classes/resource_list.h"
#include "../platform/rtl/rtl.h"

TForm1* Form1 = nullptr;

namespace {

constexpr std::int32_t kStart = 50;
constexpr std::int32_t kFinish = 400;
// The race goes on while both carts are below this: their fronts just past the finish line.
constexpr std::int32_t kThreshold = 302;
constexpr std::uint32_t kStepPauseMs = 20;

// Component stream of the window, "TPF0" format.
const char kLayout[] =
    "TPF0"
    "\x06" "TForm1" "\x05" "Form1"
    "\x04" "Left" "\x03\x02\x01"                      // 258
    "\x06" "Height" "\x03\x69\x01"                    // 361
    "\x03" "Top" "\x03\xAD\x00"                       // 173
    "\x05" "Width" "\x03\x7C\x02"                     // 636
    "\x07" "Caption" "\x06\x05" "Form1"
    "\x0C" "ClientHeight" "\x03\x69\x01"              // 361
    "\x0B" "ClientWidth" "\x03\x7C\x02"               // 636
    "\x08" "OnCreate" "\x07\x0A" "FormCreate"
    "\x0A" "LCLVersion" "\x06\x06" "0.9.29"
    "\x00"
    "\x06" "TImage" "\x06" "Image1"
    "\x04" "Left" "\x02\x08"
    "\x06" "Height" "\x03\x0A\x01"                    // 266
    "\x03" "Top" "\x02\x08"
    "\x05" "Width" "\x03\x70\x02"                     // 624
    "\x00\x00"
    "\x07" "TButton" "\x07" "Button1"
    "\x04" "Left" "\x02\x08"
    "\x06" "Height" "\x02\x51"                        // 81
    "\x03" "Top" "\x03\x18\x01"                       // 280
    "\x05" "Width" "\x03\x70\x02"                     // 624
    "\x07" "Caption" "\x06\x06" "\xC5\xA0" "tart"     // "Štart"
    "\x07" "OnClick" "\x07\x0C" "Button1Click"
    "\x08" "TabOrder" "\x02\x00"
    "\x00\x00"
    "\x00";
static_assert(sizeof kLayout - 1 == 286);

void StartAndFinishLines(TCanvas* canvas) {
  canvas->Line(kStart, -1, kStart, 1000);
  canvas->Line(kFinish, -1, kFinish, 1000);
}

}  // namespace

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
  Form1->Image1->Canvas()->Rectangle(-1, -1, 1000, 1000);
}

void TCartDrawing::SP(std::int32_t A, std::int32_t B) {
  X = A;
  Y = B;
  VOZIK();
}

void TCartDrawing::VOZIK() {
  DOSKA();
  X += 25;
  KOLESO();
  X += 50;
  KOLESO();
}

void TCartDrawing::DOSKA() {
  Image->Canvas()->Brush.Color = clRed;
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
  carts.SP(kStart, 50);
  carts.SP(kStart, 100);
}

void TForm1::Button1Click(TObject*) {
  TCartDrawing carts(Image1);
  Randomize();
  std::int32_t X1 = kStart, X2 = kStart;
  const std::int32_t Y1 = 50, Y2 = 100;
  while (X1 < kThreshold && X2 < kThreshold) {
    ZMAZ();
    carts.SP(X1, Y1);
    carts.SP(X2, Y2);
    StartAndFinishLines(Image1->Canvas());
    X1 = X1 + Random(2) + 1;
    X2 = X2 + Random(2) + 1;
    Sleep(kStepPauseMs);
    Image1->Repaint();
  }
  Image1->Canvas()->Brush.Color = clWhite;
  if (X1 > X2)
    Image1->Canvas()->TextOut(55, 20, "Vyhráva vrchný vozík");
  else if (X1 < X2)
    Image1->Canvas()->TextOut(55, 20, "Vyhráva spodný vozík");
  else
    Image1->Canvas()->TextOut(55, 20, "Remíza");
}

namespace unit1 {
const std::string& LayoutData() {
  static const std::string data(kLayout, sizeof kLayout - 1);
  return data;
}

void Initialization() { ResourceList()->Add("TForm1", "FORMDATA", {LayoutData()}); }
}  // namespace unit1
