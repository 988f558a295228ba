// The race window: start and finish lines, two carts, the "Štart" button.
#pragma once

#include <cstdint>

#include "../platform/classes/published.h"
#include "../platform/controls/button.h"
#include "../platform/controls/form.h"
#include "../platform/controls/image.h"

class TForm1 : public TForm {
 public:
  using TForm::TForm;

  TButton* Button1 = nullptr;
  TImage* Image1 = nullptr;

  void Button1Click(TObject* Sender);
  void FormCreate(TObject* Sender);

  const TPublishedInfo* Published() const override;
};

extern TForm1* Form1;

// Clears the drawing area to white.
void ZMAZ();

// The cart routines with the current position of one handler run: each run
// that draws carts owns one of these.
struct TCartDrawing {
  explicit TCartDrawing(TImage* image) : Image(image) {}
  TImage* Image;
  std::int32_t X = 0, Y = 0;

  // Places a cart with its board's lower rear corner at (A, B) and draws it.
  void SP(std::int32_t A, std::int32_t B);
  void VOZIK();
  void DOSKA();
  void KOLESO();
};

// One race's state: the carts' positions, the x of each board's left end,
// and their rows. Both start at the start line, x = 50.
struct TRace {
  std::int32_t X1 = 50, X2 = 50;
  std::int32_t Y1 = 50, Y2 = 100;

  // The race goes on while both carts are short of the threshold.
  bool GoesOn() const;
  // Each cart moves on by one or two pixels, the upper cart's number drawn first.
  void Step();
};

// A frame of the race: the cleared area, both carts, then the lines over them.
void DrawRaceFrame(TCartDrawing& carts, const TRace& race);

namespace unit1 {
// The layout data of TForm1 as registered.
const std::string& LayoutData();
void Initialization();
}  // namespace unit1
