// The flower window: a pale green garden, "Štart", "Stop" and "Reset", and
// the timer that draws a random flower every 100 ms while it runs.
#pragma once

#include <cstdint>

#include "../platform/classes/published.h"
#include "../platform/controls/button.h"
#include "../platform/controls/form.h"
#include "../platform/controls/image.h"
#include "../platform/controls/timer.h"

class TForm1 : public TForm {
 public:
  using TForm::TForm;

  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TButton* Button3 = nullptr;
  TImage* Image1 = nullptr;
  TTimer* Timer1 = nullptr;

  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void Button3Click(TObject* Sender);
  void FormCreate(TObject* Sender);
  void Timer1Timer(TObject* Sender);

  const TPublishedInfo* Published() const override;
};

extern TForm1* Form1;

// Clears the whole garden to pale green.
void ZMAZ();
// A disc of radius R centred at (X, Y), filled and outlined in FARBA.
void KRUH(std::int32_t X, std::int32_t Y, std::int32_t R, TGraphicsColor FARBA);

namespace unit1 {
const std::string& LayoutData();
void Initialization();
}  // namespace unit1
