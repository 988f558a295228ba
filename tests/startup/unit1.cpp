#include "unit1.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "classes/resource_list.h"

TForm1* Form1 = nullptr;

const TPublishedInfo* TForm1::Published() const {
  using P = ::Published<TForm1>;
  static const TPublishedInfo info{
      "TForm1",
      "Unit1",
      {P::Field("Button1", &TForm1::Button1), P::Field("Image1", &TForm1::Image1)},
      {P::Method("Button1Click", &TForm1::Button1Click), P::Method("FormCreate", &TForm1::FormCreate)}};
  return &info;
}

// Says on stdout that creation got this far, and whether Form1 held the form.
// With $STAY_OPEN set the program goes on to show its window and run.
void TForm1::FormCreate(TObject*) {
  std::printf("FormCreate: Form1 %s\n", Form1 == this ? "is this form" : "is not this form");
  std::fflush(stdout);
  // Otherwise the test has seen what it needs; no window is wanted.
  if (!std::getenv("STAY_OPEN")) std::_Exit(0);
}

namespace unit1 {
void Initialization() {
  const char* path = std::getenv("LAYOUT_FILE");
  std::ifstream in(path ? path : "", std::ios::binary);
  std::stringstream data;
  data << in.rdbuf();
  ResourceList()->Add("TForm1", "FORMDATA", {data.str()});
}
}  // namespace unit1
