// Starts the platform and one program's main form the way the program
// does, on the real back end behind a recording layer.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/recording_widgetset.h"
#include "classes/resource_list.h"
#include "controls/application.h"
#include "rtl/rtl.h"
#include "startup.h"
#include "unit1.h"

class FormFixture : public ::testing::Test {
 protected:
  void SetUp() override { StartPlatform(); }
  void TearDown() override { StopPlatform(); }

  // The program's start-up up to its main form; the form is created by
  // CreateMainForm so tests can change the layout data first.
  void StartPlatform() {
    auto recording = std::make_unique<RecordingWidgetSet>(ws::CreateWidgetSet());
    Ws = recording.get();
    startup::Start(unit1::Initialization, std::move(recording));
    Application->OnException = [this](const std::string& m) { Errors.push_back(m); };
  }
  void StopPlatform() {
    startup::Stop();
    Form1 = nullptr;
    Ws = nullptr;
    rtl::seams::SetTickCountSource({});
    rtl::seams::SetSleepHook({});
    RandSeed = 0;
  }
  void CreateMainForm() { Application->CreateForm(Form1); }

  // Replaces the registered layout data.
  static void RegisterLayout(const std::string& data) {
    ResourceList()->Clear();
    ResourceList()->Add("TForm1", "FORMDATA", {data});
  }

  TColor Pixel(int x, int y) const { return Form1->Image1->Canvas()->Pixels(x, y); }

  RecordingWidgetSet* Ws = nullptr;
  std::vector<std::string> Errors;
};
