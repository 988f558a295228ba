/*
 * Paints flowers at random places while Timer1 runs: Štart enables the timer, Stop disables it,
 * and Reset clears the garden and disables it. Each tick picks a centre at least kMargin from
 * every edge, 4 to 7 petals and a random colour. It draws the petal discs evenly round a circle of
 * radius 40, then a yellow disc on the centre. ZMAZ and KRUH reach the image only through the
 * global Form1, which must be set before any handler runs. The layout stream is built from the
 * table at compile time and registered by unit1::Initialization.
 */
#include "unit1.h"

#include <cmath>

#include "../platform/classes/layout_writer.h"
#include "../platform/classes/resource_list.h"
#include "../platform/rtl/rtl.h"

TForm1* Form1 = nullptr;

namespace {

// For the 607-pixel-wide image, X is Random(507) + 50, so centres fall between 50 and 556.
constexpr std::int32_t kMargin = 50;  // least distance of a centre from each edge
// Petal centres sit 40 pixels from the flower's centre, less than two radii of 30, so each petal
// overlaps the centre disc.
constexpr std::int32_t kPetalDistance = 40;
constexpr std::int32_t kDiscRadius = 30;
constexpr std::int32_t kColourRange = 16581375;  // 255 * 255 * 255

using enum layout::TKind;

// The window as designed, in stream order.
// clang-format off
constexpr layout::TLine kFormTable[] = {
    // object or property  kind         class or value
    {"Form1",              Root,        "TForm1"},
    {"Left",               Integer,     302},
    {"Height",             Integer,     629},
    {"Top",                Integer,     190},
    {"Width",              Integer,     731},
    {"Caption",            String,      "Form1"},
    {"ClientHeight",       Integer,     629},
    {"ClientWidth",        Integer,     731},
    {"OnCreate",           Identifier,  "FormCreate"},
    {"LCLVersion",         String,      "0.9.29"},

    {"Button1",            Child,       "TButton"},
    {"Left",               Integer,     640},
    {"Height",             Integer,     25},
    {"Top",                Integer,     24},
    {"Width",              Integer,     75},
    {"Caption",            String,      "Štart"},
    {"OnClick",            Identifier,  "Button1Click"},
    {"TabOrder",           Integer,     0},

    {"Image1",             Child,       "TImage"},
    {"Left",               Integer,     17},
    {"Height",             Integer,     592},
    {"Top",                Integer,     16},
    {"Width",              Integer,     607},

    {"Button2",            Child,       "TButton"},
    {"Left",               Integer,     640},
    {"Height",             Integer,     25},
    {"Top",                Integer,     64},
    {"Width",              Integer,     75},
    {"Caption",            String,      "Stop"},
    {"OnClick",            Identifier,  "Button2Click"},
    {"TabOrder",           Integer,     1},

    {"Button3",            Child,       "TButton"},
    {"Left",               Integer,     640},
    {"Height",             Integer,     25},
    {"Top",                Integer,     104},
    {"Width",              Integer,     75},
    {"Caption",            String,      "Reset"},
    {"OnClick",            Identifier,  "Button3Click"},
    {"TabOrder",           Integer,     2},

    {"Timer1",             Child,       "TTimer"},
    {"Enabled",            Boolean,     false},
    {"Interval",           Integer,     100},
    {"OnTimer",            Identifier,  "Timer1Timer"},
    {"left",               Integer,     76},   // the designer's place for the timer; it places nothing
    {"top",                Integer,     72},
};
// clang-format on
constexpr auto kLayout = layout::Write<layout::StreamSize(kFormTable)>(kFormTable);
// Any table change that alters the stream's length must update this count, or the build stops
// here.
static_assert(kLayout.size() == 548);

}  // namespace

// Built once on first call; its names match the children and event values the layout table uses.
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
  // The brush colour is set before FillRect because FillRect paints with the current brush.
  Form1->Image1->Canvas()->Brush.Color = clMoneyGreen;
  TCanvas* canvas = Form1->Image1->Canvas();
  canvas->FillRect(Form1->Image1->ClientRect());
}

void KRUH(std::int32_t X, std::int32_t Y, std::int32_t R, TGraphicsColor FARBA) {
  Form1->Image1->Canvas()->Brush.Color = FARBA;
  // The pen takes the same colour as the brush, so the outline does not show as a separate ring.
  Form1->Image1->Canvas()->Pen.Color = FARBA;
  Form1->Image1->Canvas()->Ellipse(X - R, Y - R, X + R, Y + R);
}

void TForm1::FormCreate(TObject*) { ZMAZ(); }

void TForm1::Button1Click(TObject*) { Timer1->SetEnabled(true); }

void TForm1::Button2Click(TObject*) { Timer1->SetEnabled(false); }

void TForm1::Button3Click(TObject*) {
  // The garden is cleared first and the timer stopped after; a tick that lands in between draws on
  // the cleared image.
  ZMAZ();
  Timer1->SetEnabled(false);
}

void TForm1::Timer1Timer(TObject*) {
  const std::int32_t X = Random(Image1->Width() - 2 * kMargin) + kMargin;
  const std::int32_t Y = Random(Image1->Height() - 2 * kMargin) + kMargin;
  // Random(4) + 4 gives a petal count from 4 to 7.
  const std::int32_t N = Random(4) + 4;
  // 2π / N in extended precision, kept as a double.
  const double U = static_cast<double>(2 * std::acos(-1.0L) / N);
  // Reseeds after the centre and petal count are drawn, so only the colour below comes from the
  // new seed.
  Randomize();
  const TGraphicsColor F = static_cast<TGraphicsColor>(Random(kColourRange));
  // Angles run from U up to N·U = 2π, so the last petal falls at angle 0. For N = 4 the offsets
  // are (0, 40), (-40, 0), (0, -40), (40, 0), since Round turns the tiny cosine and sine residues
  // into 0.
  for (std::int32_t I = 1; I <= N; ++I) {
    const long double angle = I * static_cast<long double>(U);
    const auto dx = static_cast<std::int32_t>(Round(std::cos(angle) * kPetalDistance));
    const auto dy = static_cast<std::int32_t>(Round(std::sin(angle) * kPetalDistance));
    KRUH(X + dx, Y + dy, kDiscRadius, F);
  }
  // Drawn last, the yellow centre covers the inner parts of every petal.
  KRUH(X, Y, kDiscRadius, clYellow);
}

namespace unit1 {
const std::string& LayoutData() {
  // Built once; the static string keeps the returned reference valid for the rest of the program.
  static const std::string data(kLayout.begin(), kLayout.end());
  return data;
}

// Registers the stream under the class name "TForm1" as "FORMDATA".
void Initialization() { ResourceList()->Add("TForm1", "FORMDATA", {LayoutData()}); }
}  // namespace unit1
