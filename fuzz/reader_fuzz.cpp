// Fuzzes the component stream reader with one program's form as the root:
// every class, property, field and event of the real window is reachable.
// A stream is either read or rejected with an Exception that says why;
// anything else (a crash, a sanitizer report, another exception type, an
// empty message) is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "classes/exceptions.h"
#include "classes/reader.h"
#include "startup.h"
#include "unit1.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  startup::Start(unit1::Initialization);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string stream(reinterpret_cast<const char*>(data), size);
  auto* form = new TForm1(nullptr);
  Form1 = form;
  try {
    TReader(stream).ReadRootComponent(form);
  } catch (const Exception& e) {
    if (std::string(e.what()).empty()) {
      std::fprintf(stderr, "a rejected stream gave no message\n");
      std::abort();
    }
  }
  delete form;
  Form1 = nullptr;
  return 0;
}
