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

namespace unit1 {
// The layout data of TForm1 as registered.
const std::string& LayoutData();
void Initialization();
}  // namespace unit1
