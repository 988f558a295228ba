// A form module for start-up tests: the race window's class, with layout
// data taken from the file named by $LAYOUT_FILE instead of its own.
#pragma once

#include "classes/published.h"
#include "controls/button.h"
#include "controls/form.h"
#include "controls/image.h"

class TForm1 : public TForm {
 public:
  using TForm::TForm;
  TButton* Button1 = nullptr;
  TImage* Image1 = nullptr;
  void Button1Click(TObject*) {}
  void FormCreate(TObject*);
  const TPublishedInfo* Published() const override;
};

extern TForm1* Form1;

namespace unit1 {
void Initialization();
}
