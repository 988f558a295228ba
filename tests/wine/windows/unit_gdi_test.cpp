// One deliverable's unit1 on the real Win32 back end, its handlers driven
// directly: the GDI objects in use stay flat however long the program runs.
// Built once per unit (both define TForm1 and Form1): RACE_UNIT or GARDEN_UNIT.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "controls/application.h"
#include "rtl/rtl.h"
#include "startup.h"
#include "unit1.h"
#include "widgetset/win32/widget_set.h"

// GetGuiResources' count; 0 where the system does not keep it. (Its own
// file: <windows.h> and rtl.h both declare GetTickCount and Sleep.)
unsigned long SystemGdiObjects();

namespace {

// Started as the program starts, its window shown.
struct Program {
  Program() {
    Application->CreateForm(Form1);
    Form1->Show();
    Application->ProcessMessages();
  }
  startup::Scope platform{unit1::Initialization};  // made before the body runs
};

// Counts the pixels of the picture in the rectangle that are not c.
int PixelsOtherThan(TCanvas* canvas, TRect r, TColor c) {
  int n = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) n += canvas->Pixels(x, y) != c;
  return n;
}

#if defined(RACE_UNIT)
TEST(TandrelUnit, TwentyRacesLeaveTheGdiObjectsAsTheyWere) {
  rtl::seams::SetSleepHook([](std::uint32_t) {});
  Program program;
  Form1->Button1Click(Form1);  // the first verdict makes the text font
  Application->ProcessMessages();
  const auto live = ws::win32::GdiObjects().Live();
  const unsigned long system = SystemGdiObjects();
  for (int race = 2; race <= 20; ++race) {
    Form1->Button1Click(Form1);
    Application->ProcessMessages();
    EXPECT_EQ(ws::win32::GdiObjects().Live(), live) << "GDI objects grew in race " << race;
    if (system) {
      EXPECT_EQ(SystemGdiObjects(), system);
    }
  }
  // Each race ended in a verdict at (55, 20) on white.
  EXPECT_GT(PixelsOtherThan(Form1->Image1->Canvas(), {55, 20, 255, 40}, clWhite), 20);
  std::printf("GDI objects made by the back end: %lld, in use: %lld; system count: %lu\n",
              static_cast<long long>(ws::win32::GdiObjects().Created), static_cast<long long>(live),
              static_cast<unsigned long>(system));
  rtl::seams::SetSleepHook({});
}
#elif defined(GARDEN_UNIT)
TEST(OmviraUnit, AThousandFlowerTicksLeaveTheGdiObjectsAsTheyWere) {
  Program program;
  Form1->Timer1Timer(Form1->Timer1);
  Application->ProcessMessages();
  const auto live = ws::win32::GdiObjects().Live();
  const unsigned long system = SystemGdiObjects();
  for (int tick = 2; tick <= 1000; ++tick) {
    Form1->Timer1Timer(Form1->Timer1);
    if (tick % 50 == 0) {
      Application->ProcessMessages();
      EXPECT_EQ(ws::win32::GdiObjects().Live(), live) << "GDI objects grew by tick " << tick;
      if (system) {
        EXPECT_EQ(SystemGdiObjects(), system);
      }
    }
  }
  EXPECT_GT(PixelsOtherThan(Form1->Image1->Canvas(), {0, 0, 607, 592}, clMoneyGreen), 1000);
  // Start, Stop and Reset through their handlers, with the real timer.
  Form1->Button1Click(Form1->Button1);
  EXPECT_TRUE(Form1->Timer1->Running());
  Form1->Button2Click(Form1->Button2);
  EXPECT_FALSE(Form1->Timer1->Running());
  Form1->Button1Click(Form1->Button1);
  Form1->Button3Click(Form1->Button3);
  EXPECT_FALSE(Form1->Timer1->Running());
  Application->ProcessMessages();
  EXPECT_EQ(PixelsOtherThan(Form1->Image1->Canvas(), {0, 0, 607, 592}, clMoneyGreen), 0);
  EXPECT_EQ(ws::win32::GdiObjects().Live(), live);
  std::printf("GDI objects made by the back end: %lld, in use: %lld; system count: %lu\n",
              static_cast<long long>(ws::win32::GdiObjects().Created), static_cast<long long>(live),
              static_cast<unsigned long>(system));
}
#else
#error "define RACE_UNIT or GARDEN_UNIT"
#endif

}  // namespace
