#include "unit1.h"

#include <cmath>

#include "../platform/classes/resource_list.h"
#include "../platform/rtl/rtl.h"

TForm1* Form1 = nullptr;

namespace {

constexpr std::int32_t kMargin = 50;          // least distance of a centre from each edge
constexpr std::int32_t kPetalDistance = 40;
constexpr std::int32_t kDiscRadius = 30;
constexpr std::int32_t kColourRange = 16581375;  // 255 * 255 * 255

// Component stream of the window, "TPF0" format.
const char kLayout[] =
    "TPF0"
    "\x06" "TForm1" "\x05" "Form1"
    "\x04" "Left" "\x03\x2E\x01"                      // 302
    "\x06" "Height" "\x03\x75\x02"                    // 629
    "\x03" "Top" "\x03\xBE\x00"                       // 190
    "\x05" "Width" "\x03\xDB\x02"                     // 731
    "\x07" "Caption" "\x06\x05" "Form1"
    "\x0C" "ClientHeight" "\x03\x75\x02"              // 629
    "\x0B" "ClientWidth" "\x03\xDB\x02"               // 731
    "\x08" "OnCreate" "\x07\x0A" "FormCreate"
    "\x0A" "LCLVersion" "\x06\x06" "0.9.29"
    "\x00"
    "\x07" "TButton" "\x07" "Button1"
    "\x04" "Left" "\x03\x80\x02"                      // 640
    "\x06" "Height" "\x02\x19"                        // 25
    "\x03" "Top" "\x02\x18"                           // 24
    "\x05" "Width" "\x02\x4B"                         // 75
    "\x07" "Caption" "\x06\x06" "\xC5\xA0" "tart"     // "Štart"
    "\x07" "OnClick" "\x07\x0C" "Button1Click"
    "\x08" "TabOrder" "\x02\x00"
    "\x00\x00"
    "\x06" "TImage" "\x06" "Image1"
    "\x04" "Left" "\x02\x11"                          // 17
    "\x06" "Height" "\x03\x50\x02"                    // 592
    "\x03" "Top" "\x02\x10"                           // 16
    "\x05" "Width" "\x03\x5F\x02"                     // 607
    "\x00\x00"
    "\x07" "TButton" "\x07" "Button2"
    "\x04" "Left" "\x03\x80\x02"
    "\x06" "Height" "\x02\x19"
    "\x03" "Top" "\x02\x40"                           // 64
    "\x05" "Width" "\x02\x4B"
    "\x07" "Caption" "\x06\x04" "Stop"
    "\x07" "OnClick" "\x07\x0C" "Button2Click"
    "\x08" "TabOrder" "\x02\x01"
    "\x00\x00"
    "\x07" "TButton" "\x07" "Button3"
    "\x04" "Left" "\x03\x80\x02"
    "\x06" "Height" "\x02\x19"
    "\x03" "Top" "\x02\x68"                           // 104
    "\x05" "Width" "\x02\x4B"
    "\x07" "Caption" "\x06\x05" "Reset"
    "\x07" "OnClick" "\x07\x0C" "Button3Click"
    "\x08" "TabOrder" "\x02\x02"
    "\x00\x00"
    "\x06" "TTimer" "\x06" "Timer1"
    "\x07" "Enabled" "\x08"
    "\x08" "Interval" "\x02\x64"                      // 100
    "\x07" "OnTimer" "\x07\x0B" "Timer1Timer"
    "\x04" "left" "\x02\x4C"                          // 76
    "\x03" "top" "\x02\x48"                           // 72
    "\x00\x00"
    "\x00";
static_assert(sizeof kLayout - 1 == 548);

}  // namespace

const TPublishedInfo* TForm1::Published() const {
  using P = ::Published<TForm1>;
  static const TPublishedInfo info{
      "TForm1",
      "Unit1",
      {P::Field("Button1", &TForm1::Button1), P::Field("Button2", &TForm1::Button2),
       P::Field("Button3", &TForm1::Button3), P::Field("Image1", &TForm1::Image1),
       P::Field("Timer1", &TForm1::Timer1)},
      {P::Method("Button1Click", &TForm1::Button1Click), P::Method("Button2Click", &TForm1::Button2Click),
       P::Method("Button3Click", &TForm1::Button3Click), P::Method("FormCreate", &TForm1::FormCreate),
       P::Method("Timer1Timer", &TForm1::Timer1Timer)}};
  return &info;
}

void ZMAZ() {
  Form1->Image1->Canvas()->Brush.Color = clMoneyGreen;
  TCanvas* canvas = Form1->Image1->Canvas();
  canvas->FillRect(Form1->Image1->ClientRect());
}

void KRUH(std::int32_t X, std::int32_t Y, std::int32_t R, TGraphicsColor FARBA) {
  Form1->Image1->Canvas()->Brush.Color = FARBA;
  Form1->Image1->Canvas()->Pen.Color = FARBA;
  Form1->Image1->Canvas()->Ellipse(X - R, Y - R, X + R, Y + R);
}

void TForm1::FormCreate(TObject*) { ZMAZ(); }

void TForm1::Button1Click(TObject*) { Timer1->SetEnabled(true); }

void TForm1::Button2Click(TObject*) { Timer1->SetEnabled(false); }

void TForm1::Button3Click(TObject*) {
  ZMAZ();
  Timer1->SetEnabled(false);
}

void TForm1::Timer1Timer(TObject*) {
  const std::int32_t X = Random(Image1->Width() - 2 * kMargin) + kMargin;
  const std::int32_t Y = Random(Image1->Height() - 2 * kMargin) + kMargin;
  const std::int32_t N = Random(4) + 4;
  // 2π / N in extended precision, kept as a double.
  const double U = static_cast<double>(2 * std::acos(-1.0L) / N);
  Randomize();
  const TGraphicsColor F = static_cast<TGraphicsColor>(Random(kColourRange));
  for (std::int32_t I = 1; I <= N; ++I) {
    const long double angle = I * static_cast<long double>(U);
    const auto dx = static_cast<std::int32_t>(Round(std::cos(angle) * kPetalDistance));
    const auto dy = static_cast<std::int32_t>(Round(std::sin(angle) * kPetalDistance));
    KRUH(X + dx, Y + dy, kDiscRadius, F);
  }
  KRUH(X, Y, kDiscRadius, clYellow);
}

namespace unit1 {
const std::string& LayoutData() {
  static const std::string data(kLayout, sizeof kLayout - 1);
  return data;
}

void Initialization() { ResourceList()->Add("TForm1", "FORMDATA", {LayoutData()}); }
}  // namespace unit1
