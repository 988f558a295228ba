#include <gtest/gtest.h>

#include <chrono>

#include "../common/designed_windows.h"
#include "../common/form_fixture.h"
#include "../common/scene_checks.h"

namespace {

// The garden's picture.
constexpr int kWidth = designed::kGarden.Image.Width, kHeight = designed::kGarden.Image.Height;

class Garden : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    Ws->Timers = RecordingWidgetSet::TimerMode::Manual;
    CreateMainForm();
  }
  PixelFn Bitmap() const {
    return [](int x, int y) { return Form1->Image1->Canvas()->Pixels(x, y); };
  }
  int Flowers() const {
    int n = 0;
    for (const DrawCall& c : Ws->Calls) n += c.Op == "Ellipse" && c.Brush == clYellow;
    return n;
  }
  // A click as the event loop delivers it: what leaves the handler is handled there.
  static void Click(TButton* b) {
    Application->GuardHandler([b] { b->Click(); });
  }
  void Start() { Click(Form1->Button1); }
  void Stop() { Click(Form1->Button2); }
  void Reset() { Click(Form1->Button3); }
};

TEST_F(Garden, OpensPaleGreenWithTheTimerStopped) {
  EXPECT_EQ(Form1->Image1->Picture()->Width(), kWidth);
  EXPECT_EQ(Form1->Image1->Picture()->Height(), kHeight);
  EXPECT_EQ(CountOther(Bitmap(), 0, 0, kWidth, kHeight, clMoneyGreen), 0);
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_EQ(Ws->TimerStarts, 0);
  // On the window: red C0, green DC, blue C0 in every pixel of the garden.
  constexpr TColor kPaleGreen = 0xC0DCC0;
  Form1->Show();
  const auto shown = [&] { return Ws->GrabWindow(Form1->Image1->Handle()); };
  for (int i = 0; i < 100 && shown()->Pixel(300, 300) != kPaleGreen; ++i) Application->ProcessMessages();
  const auto shot = shown();
  ASSERT_EQ(shot->Width(), kWidth);
  ASSERT_EQ(shot->Height(), kHeight);
  EXPECT_EQ(CountOther([&](int x, int y) { return shot->Pixel(x, y); }, 0, 0, kWidth, kHeight, kPaleGreen),
            0);
}

// Every row of the timer's two states and three buttons.
TEST_F(Garden, ButtonsSwitchTheTimer) {
  Stop();  // Stopped + "Stop": nothing
  EXPECT_EQ(Ws->TimerStarts + Ws->TimerStops, 0);

  Start();  // Stopped + "Štart": a 100 ms system timer
  EXPECT_TRUE(Form1->Timer1->Enabled());
  EXPECT_EQ(Ws->Intervals, std::vector<unsigned>{100});
  EXPECT_EQ(Flowers(), 0) << "the first tick comes a period later, not at once";

  Ws->TickAll();  // Running + tick: a flower
  Ws->TickAll();
  EXPECT_EQ(Flowers(), 2);

  Start();  // Running + "Štart": the running period is not restarted
  EXPECT_EQ(Ws->TimerStarts, 1);
  EXPECT_EQ(Ws->TimerStops, 0);

  const ws::TimerId id = Ws->LastTimer();
  Stop();  // Running + "Stop": the system timer goes before the click returns
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_FALSE(Ws->AnyRunning());
  Ws->DeliverStaleTick(id);  // a tick that was already due is dropped
  EXPECT_EQ(Flowers(), 2);

  Start();  // "Stop" then "Štart" goes on over the old flowers
  Ws->TickAll();
  EXPECT_EQ(Flowers(), 3);
  EXPECT_NE(CountOther(Bitmap(), 0, 0, kWidth, kHeight, clMoneyGreen), 0);

  Reset();  // Running + "Reset": cleared, then stopped
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_FALSE(Ws->AnyRunning());
  EXPECT_EQ(CountOther(Bitmap(), 0, 0, kWidth, kHeight, clMoneyGreen), 0);
  Ws->TickAll();
  EXPECT_EQ(Flowers(), 3);

  Reset();  // Stopped + "Reset": cleared, still stopped
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_EQ(Ws->TimerStarts, 2);
}

TEST_F(Garden, WithoutASystemTimerTheUserIsToldAndCanTryAgain) {
  Ws->Timers = RecordingWidgetSet::TimerMode::Refuse;
  Start();
  EXPECT_EQ(Errors, std::vector<std::string>{"No timers available"});
  EXPECT_TRUE(Form1->Timer1->Enabled()) << "counts as enabled without a system timer";
  EXPECT_FALSE(Form1->Timer1->Running());
  Start();  // already enabled: nothing, no second message
  EXPECT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Ws->TimerStarts, 1);
  Stop();
  EXPECT_FALSE(Form1->Timer1->Enabled());
  Ws->Timers = RecordingWidgetSet::TimerMode::Manual;
  Start();  // tries again
  EXPECT_EQ(Ws->TimerStarts, 2);
  EXPECT_TRUE(Form1->Timer1->Running());
  EXPECT_EQ(Errors.size(), 1u);
}

TEST_F(Garden, ErrorsLeavingAHandlerAreShownInAMessageBox) {
  Application->OnException = nullptr;
  Ws->Timers = RecordingWidgetSet::TimerMode::Refuse;
  Start();
  EXPECT_EQ(Ws->MessageBoxes, std::vector<std::string>{"No timers available"});
}

// With real system timers on the real back end: one period, then one flower a period.
TEST_F(Garden, RealTimerTicksAfterOnePeriod) {
  StopPlatform();
  StartPlatform();
  CreateMainForm();
  Form1->Show();
  const auto start = std::chrono::steady_clock::now();
  std::vector<double> ticks;
  const int before = Flowers();
  Start();
  while (ticks.size() < 3) {
    Application->ProcessMessages();
    const int now = Flowers() - before;
    if (now > static_cast<int>(ticks.size()))
      ticks.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "no ticks";
  }
  EXPECT_GE(ticks[0], 95.0) << "not before one period";
  Stop();
  const int stopped = Flowers();
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (std::chrono::steady_clock::now() < until) Application->ProcessMessages();
  EXPECT_EQ(Flowers(), stopped) << "no flower after Stop";
}

TEST_F(Garden, KruhIsADiscOfOneColourInsideItsBox) {
  KRUH(100, 200, 30, 0x123456);
  const PixelFn px = Bitmap();
  EXPECT_EQ(Form1->Image1->Canvas()->Brush.Color, 0x123456u);
  EXPECT_EQ(Form1->Image1->Canvas()->Pen.Color, 0x123456u);
  // Spans columns 70..129 and rows 170..229, nothing outside.
  EXPECT_EQ(px(70, 199), 0x123456u);
  EXPECT_EQ(px(129, 199), 0x123456u);
  EXPECT_EQ(px(99, 170), 0x123456u);
  EXPECT_EQ(px(99, 229), 0x123456u);
  EXPECT_EQ(CountOther(px, 0, 0, kWidth, 170, clMoneyGreen), 0);
  EXPECT_EQ(CountOther(px, 0, 230, kWidth, kHeight, clMoneyGreen), 0);
  EXPECT_EQ(CountOther(px, 0, 0, 70, kHeight, clMoneyGreen), 0);
  EXPECT_EQ(CountOther(px, 130, 0, kWidth, kHeight, clMoneyGreen), 0);
  ExpectOnlyColours(px, kWidth, kHeight, {clMoneyGreen, 0x123456u});
  // Solid: the centre area is one colour.
  EXPECT_EQ(CountOther(px, 85, 185, 115, 215, 0x123456u), 0);
}

TEST_F(Garden, KruhAtTheEdgeChangesOnlyWhatIsInside) {
  KRUH(10, 300, 30, clRed);  // columns -20..39
  const PixelFn px = Bitmap();
  EXPECT_EQ(px(0, 300), clRed);
  EXPECT_EQ(px(39, 299), clRed);
  EXPECT_EQ(CountOther(px, 40, 0, kWidth, kHeight, clMoneyGreen), 0);
  KRUH(-100, -100, 30, clBlue);  // wholly outside
  KRUH(5000, 300, 30, clBlue);
  KRUH(300, 300, 0, clBlue);  // empty box
  EXPECT_EQ(CountOther(px, 40, 0, kWidth, kHeight, clMoneyGreen), 0);
  EXPECT_EQ(Form1->Image1->Canvas()->Brush.Color, clBlue);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(Garden, NewerDiscsCoverOlderOnesCompletely) {
  KRUH(300, 300, 30, clRed);
  KRUH(320, 300, 30, clBlue);
  EXPECT_EQ(Pixel(300, 300), clBlue);
  EXPECT_EQ(Pixel(275, 300), clRed);
  ExpectOnlyColours(Bitmap(), kWidth, kHeight, {clMoneyGreen, clRed, clBlue});
}

TEST_F(Garden, ZmazClearsEverything) {
  Start();
  for (int i = 0; i < 50; ++i) Ws->TickAll();
  ZMAZ();
  EXPECT_EQ(CountOther(Bitmap(), 0, 0, kWidth, kHeight, clMoneyGreen), 0);
  EXPECT_EQ(Form1->Image1->Canvas()->Brush.Color, clMoneyGreen);
}

}  // namespace
