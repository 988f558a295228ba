// A race on the real window: every frame is on the screen when its step's
// Repaint returns, though the handler never goes back to the event loop.
#include <gtest/gtest.h>

#include "../common/designed_windows.h"
#include "../common/form_fixture.h"

namespace {

class RaceWindow : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    CreateMainForm();
    Form1->Show();
    for (int i = 0; i < 100 && Shown(45) != 50; ++i) Application->ProcessMessages();
    ASSERT_EQ(Shown(45), 50) << "the start scene never reached the window";
  }

  // The cart on the board row y, as the window shows it now: its rear
  // outline is one left of its first red pixel; -1 when there is none.
  int Shown(int y) const {
    const auto shot = Ws->GrabWindow(Form1->Image1->Handle());
    for (int x = 0; x < shot->Width(); ++x)
      if (shot->Pixel(x, y) == clRed) return x - 1;
    return -1;
  }
  int Drawn(int y) const {
    for (int x = 0; x < designed::kRace.Image.Width; ++x)
      if (Pixel(x, y) == clRed) return x - 1;
    return -1;
  }
};

TEST_F(RaceWindow, EachFrameIsShownWhenItsRepaintReturns) {
  // At each step's pause the window shows the frame before, repainted at
  // the end of the last step; the picture already holds this step's frame.
  std::vector<std::pair<int, int>> shown, drawn;
  rtl::seams::SetSleepHook([&](std::uint32_t) {
    shown.emplace_back(Shown(45), Shown(95));
    drawn.emplace_back(Drawn(45), Drawn(95));
  });
  rtl::seams::SetTickCountSource([] { return 4242u; });
  Form1->Button1->Click();
  ASSERT_GT(drawn.size(), 100u);
  EXPECT_EQ(shown.front(), std::make_pair(50, 50)) << "the start scene before the first frame";
  drawn.pop_back();
  shown.erase(shown.begin());
  EXPECT_EQ(shown, drawn);
}

}  // namespace
