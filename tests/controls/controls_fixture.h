// The platform started without a program: the resource list, Application
// and the real back end behind a recording layer, not yet initialised.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/recording_widgetset.h"
#include "classes/resource_list.h"
#include "controls/application.h"

class ControlsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto recording = std::make_unique<RecordingWidgetSet>(ws::CreateWidgetSet());
    Ws = recording.get();
    controls_unit::Initialization(std::move(recording));
  }
  void TearDown() override {
    controls_unit::Finalization();
    Ws = nullptr;
  }
  void Initialize() {
    Application->Initialize();
    Application->OnException = [this](const std::string& m) { Errors.push_back(m); };
  }

  RecordingWidgetSet* Ws = nullptr;
  std::vector<std::string> Errors;
};
