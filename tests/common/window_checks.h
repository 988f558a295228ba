// The main form's window as the window system shows it, against its design:
// caption, outer corner, client size, and each control's place in it.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "controls/application.h"
#include "controls/control.h"
#include "controls/form.h"
#include "designed_windows.h"

// Shows the form; controls pairs each control with its designed box.
inline void ExpectDesignedWindow(ws::WidgetSet& ws, TForm* form, const designed::MainWindow& design,
                                 const std::vector<std::pair<TControl*, designed::Box>>& controls) {
  form->Show();
  Application->ProcessMessages();
  const ws::WindowInfo info = ws.GetWindowInfo(form->Handle());
  EXPECT_TRUE(info.Visible);
  EXPECT_EQ(info.Caption, "Form1");
  EXPECT_EQ(info.Frame.Left, design.Left);
  EXPECT_EQ(info.Frame.Top, design.Top);
  EXPECT_EQ(info.Client.Right - info.Client.Left, design.ClientWidth);
  EXPECT_EQ(info.Client.Bottom - info.Client.Top, design.ClientHeight);
  for (const auto& [control, box] : controls) {
    SCOPED_TRACE(control->Name());
    const ws::Rect r = ws.GetWindowInfo(control->Handle()).Client;
    EXPECT_EQ(r.Left - info.Client.Left, box.Left);
    EXPECT_EQ(r.Top - info.Client.Top, box.Top);
    EXPECT_EQ(r.Right - r.Left, box.Width);
    EXPECT_EQ(r.Bottom - r.Top, box.Height);
  }
}
