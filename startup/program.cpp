// The program body both deliverables run, each with its own unit1.
#include "controls/application.h"
#include "startup.h"
#include "unit1.h"

int main() {
  return startup::Run(unit1::Initialization, [] { Application->CreateForm(Form1); });
}
