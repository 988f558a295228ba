// A program's window on the real back end (offscreen), started as its
// start-up does it, for long runs through the tick-count and sleep seams.
// Memory is compared after a warm-up and at the end: the warm-up lets
// caches of the window system fill once.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "classes/resource_list.h"
#include "controls/application.h"
#include "memory.h"
#include "rtl/rtl.h"
#include "startup.h"
#include "unit1.h"

class Soak : public ::testing::Test {
 protected:
  // Heap growth allowed from the end of the warm-up to the end of the run.
  static constexpr std::size_t kHeapTolerance = 64 * 1024;
  static constexpr long kResidentToleranceKiB = 1024;

  void SetUp() override {
    startup::Start(unit1::Initialization);
    Application->OnException = [this](const std::string& m) { errors.push_back(m); };
    Application->CreateForm(Form1);
    Form1->Show();
    Application->ProcessMessages();
    rtl::seams::SetSleepHook([](std::uint32_t) {});
    rtl::seams::SetTickCountSource([this] { return clock; });
  }
  void TearDown() override {
    rtl::seams::SetTickCountSource({});
    rtl::seams::SetSleepHook({});
    startup::Stop();
    Form1 = nullptr;
    RandSeed = 0;
  }

  // Runs `rounds` rounds, a tenth of them as warm-up, and checks that memory
  // stays where the warm-up left it.
  void ExpectFlat(int rounds, const std::function<void(int)>& round) {
    const int warmUp = rounds / 10;
    for (int i = 0; i < warmUp; ++i) round(i);
    const soak::Sample before = soak::Sample::Now();
    for (int i = warmUp; i < rounds; ++i) round(i);
    const soak::Sample after = soak::Sample::Now();
    EXPECT_LE(after.heap, before.heap + kHeapTolerance)
        << "live heap grew by " << (static_cast<long long>(after.heap) - static_cast<long long>(before.heap))
        << " bytes over " << rounds - warmUp << " rounds";
    if (soak::ResidentSetMeaningful()) {
      EXPECT_LE(after.rssKiB, before.rssKiB + kResidentToleranceKiB)
          << "resident set went from " << before.rssKiB << " to " << after.rssKiB << " KiB";
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
  }

  std::uint32_t clock = 4711;
  std::vector<std::string> errors;
};
