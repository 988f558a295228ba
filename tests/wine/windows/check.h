// A small check harness for the test programs that run under Wine: no
// GoogleTest there. Each failed check prints where and what; the summary
// line is "N passed, M failed" and the exit code is non-zero on a failure.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace check {

// A test as registered: its printed name and the body that RunAll calls.
struct Case {
  const char* name;
  std::function<void()> body;
};

// A function-local static, so a Register constructed during static initialization in any file
// finds the vector already built.
inline std::vector<Case>& Cases() {
  static std::vector<Case> cases;
  return cases;
}

// Failures of the case now running; RunAll sets it to zero before each case.
inline int& FailuresInCase() {
  static int n = 0;
  return n;
}

// TEST_CASE makes one static Register per case, so cases run in the order these are constructed.
struct Register {
  Register(const char* name, std::function<void()> body) { Cases().push_back({name, std::move(body)}); }
};

inline void Fail(const char* file, int line, const std::string& what) {
  // Only the first ten failures are printed; the count goes on, so with 13 failures RunAll adds
  // "(3 more failures)".
  if (FailuresInCase() < 10) std::printf("  %s:%d: %s\n", file, line, what.c_str());
  ++FailuresInCase();
}

// Runs every case; the exit code for main.
inline int RunAll() {
  int passed = 0, failed = 0;
  for (const Case& c : Cases()) {
    FailuresInCase() = 0;
    try {
      c.body();
    } catch (const std::exception& e) {
      // An escaping exception ends the case and counts as one failure, reported at this header's
      // own file and line.
      Fail(__FILE__, __LINE__, std::string("exception: ") + e.what());
    } catch (...) {
      Fail(__FILE__, __LINE__, "unknown exception");
    }
    std::printf("[%s] %s\n", FailuresInCase() ? "FAIL" : " OK ", c.name);
    if (FailuresInCase() > 10) std::printf("  (%d more failures)\n", FailuresInCase() - 10);
    (FailuresInCase() ? failed : passed)++;
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  std::fflush(stdout);
  return failed ? 1 : 0;
}

// Uppercase hexadecimal with a 0x prefix: 255 gives "0xFF".
inline std::string Hex(unsigned long long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%llX", v);
  return buf;
}

}  // namespace check

// Two levels so that __LINE__ is expanded before pasting.
#define CHECK_CAT2(a, b) a##b
#define CHECK_CAT(a, b) CHECK_CAT2(a, b)
// Names are built from __LINE__, so two TEST_CASE uses on one line would clash.
#define TEST_CASE(name)                                                               \
  static void CHECK_CAT(case_, __LINE__)();                                           \
  static check::Register CHECK_CAT(reg_, __LINE__)(name, CHECK_CAT(case_, __LINE__)); \
  static void CHECK_CAT(case_, __LINE__)()

#define CHECK(cond) ((cond) ? (void)0 : check::Fail(__FILE__, __LINE__, "CHECK(" #cond ") failed"))
// Evaluates each side once; both are shown as unsigned long long, so -1 prints as
// 0xFFFFFFFFFFFFFFFF.
#define CHECK_EQ(a, b)                                                                                \
  do {                                                                                                \
    const auto va_ = (a);                                                                             \
    const auto vb_ = (b);                                                                             \
    if (!(va_ == vb_))                                                                                \
      check::Fail(__FILE__, __LINE__,                                                                 \
                  std::string(#a " == " #b ": ") + check::Hex(static_cast<unsigned long long>(va_)) + \
                      " vs " + check::Hex(static_cast<unsigned long long>(vb_)));                     \
  } while (0)
#define CHECK_MSG(cond, msg) ((cond) ? (void)0 : check::Fail(__FILE__, __LINE__, (msg)))
