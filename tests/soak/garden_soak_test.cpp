// Ten thousand flower ticks, each painted through the event loop, leave the
// memory where the first thousand left it; Reset still clears the garden.
#include "soak_fixture.h"

namespace {

TEST_F(Soak, TenThousandFlowerTicksDoNotGrowMemory) {
  Form1->Button1->Click();  // the timer runs; its ticks come from here, not from the clock
  ASSERT_TRUE(Form1->Timer1->Enabled());
  const TNotifyEvent tick = Form1->Timer1->OnTimer;
  ASSERT_TRUE(tick);
  ExpectFlat(10000, [&](int) {
    clock += 100;
    tick(Form1->Timer1);
    Application->ProcessMessages();
  });
  int yellow = 0;
  for (int y = 0; y < Form1->Image1->Height(); y += 4)
    for (int x = 0; x < Form1->Image1->Width(); x += 4)
      yellow += Form1->Image1->Canvas()->Pixels(x, y) == clYellow;
  EXPECT_GT(yellow, 100) << "the flowers are on the picture";
  Form1->Button3->Click();
  EXPECT_EQ(Form1->Image1->Canvas()->Pixels(300, 300), clMoneyGreen);
  EXPECT_FALSE(Form1->Timer1->Enabled());
}

}  // namespace
