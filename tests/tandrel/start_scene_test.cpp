#include <gtest/gtest.h>

#include "../common/form_fixture.h"
#include "../common/scene_checks.h"

namespace {

class StartScene : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    CreateMainForm();
  }
  PixelFn Bitmap() const {
    return [](int x, int y) { return Form1->Image1->Canvas()->Pixels(x, y); };
  }
};

TEST_F(StartScene, ShowsLinesAndBothCartsOnWhite) {
  const PixelFn px = Bitmap();
  ExpectLines(px, 266);
  ExpectCartAt(px, 50, 50, "upper cart");
  ExpectCartAt(px, 50, 100, "lower cart");
  ExpectOnlyColours(px, 624, 266, {clWhite, clBlack, clRed, clBlue});
  // White around the figures: above the carts (no text), between them, below, past the finish.
  EXPECT_EQ(CountOther(px, 0, 0, 50, 266, clWhite), 0);
  EXPECT_EQ(CountOther(px, 51, 0, 400, 35, clWhite), 0);
  EXPECT_EQ(CountOther(px, 51, 65, 400, 85, clWhite), 0);
  EXPECT_EQ(CountOther(px, 51, 115, 400, 266, clWhite), 0);
  EXPECT_EQ(CountOther(px, 150, 0, 400, 266, clWhite), 0);
  EXPECT_EQ(CountOther(px, 401, 0, 624, 266, clWhite), 0);
}

TEST_F(StartScene, IsTheSameOnEveryRun) {
  std::vector<TColor> first;
  for (int y = 0; y < 266; ++y)
    for (int x = 0; x < 624; ++x) first.push_back(Pixel(x, y));
  StopPlatform();
  StartPlatform();
  CreateMainForm();
  size_t i = 0, differ = 0;
  for (int y = 0; y < 266; ++y)
    for (int x = 0; x < 624; ++x) differ += Pixel(x, y) != first[i++];
  EXPECT_EQ(differ, 0u);
}

TEST_F(StartScene, ReachesTheWindowUnscaledAtItsPlace) {
  Form1->Show();
  Application->ProcessMessages();
  const auto shot = Ws->GrabWindow(Form1->Handle());
  ASSERT_NE(shot, nullptr);
  ASSERT_GE(shot->Width(), 636);
  ASSERT_GE(shot->Height(), 361);
  const PixelFn window = [&](int x, int y) { return shot->Pixel(x + 8, y + 8); };
  EXPECT_EQ(CountOther(window, 0, 0, 624, 266, clWhite), CountOther(Bitmap(), 0, 0, 624, 266, clWhite));
  ExpectLines(window, 266);
  ExpectCartAt(window, 50, 100, "lower cart in the window");
  // The form background shows in the strips around the controls.
  const TColor face = shot->Pixel(2, 2);
  EXPECT_NE(face, clWhite);
  const PixelFn client = [&](int x, int y) { return shot->Pixel(x, y); };
  EXPECT_EQ(CountOther(client, 0, 0, 636, 8, face), 0) << "above the image";
  EXPECT_EQ(CountOther(client, 0, 0, 8, 361, face), 0) << "left of the controls";
  EXPECT_EQ(CountOther(client, 8, 274, 632, 280, face), 0) << "between image and button";
  EXPECT_EQ(CountOther(client, 632, 0, 636, 361, face), 0) << "right of the controls";
}

TEST_F(StartScene, CartRoutinesDrawTheSameFigureWhateverTheyHeldBefore) {
  TCartDrawing carts(Form1->Image1);
  carts.X = 12345;
  carts.Y = -999;
  carts.SP(200, 200);
  EXPECT_EQ(carts.X, 275);
  EXPECT_EQ(carts.Y, 200);
  EXPECT_EQ(Form1->Image1->Canvas()->Brush.Color, clBlue);
  EXPECT_EQ(Form1->Image1->Canvas()->Pen.Color, clBlack);
  std::vector<TColor> once;
  for (int y = 180; y < 220; ++y)
    for (int x = 195; x < 305; ++x) once.push_back(Pixel(x, y));
  carts.SP(200, 200);
  size_t i = 0, differ = 0;
  for (int y = 180; y < 220; ++y)
    for (int x = 195; x < 305; ++x) differ += Pixel(x, y) != once[i++];
  EXPECT_EQ(differ, 0u) << "a second SP at the same place changes nothing";
  ExpectCartAt(Bitmap(), 200, 200, "cart");
}

TEST_F(StartScene, CartsAtTheEdgesAreClipped) {
  ZMAZ();
  TCartDrawing carts(Form1->Image1);
  carts.SP(-60, 10);    // partly outside, left and top
  carts.SP(580, 260);   // partly outside, right and bottom
  carts.SP(5000, 5000); // wholly outside
  carts.SP(-5000, -5000);
  const PixelFn px = Bitmap();
  EXPECT_EQ(px(35, 5), clRed) << "the visible end of the board";
  EXPECT_EQ(px(15, 10), clBlue) << "the front wheel of the clipped cart";
  EXPECT_EQ(px(582, 255), clRed);
  EXPECT_EQ(CountOther(px, 100, 40, 560, 240, clWhite), 0);
}

TEST_F(StartScene, LaterCartLiesInFront) {
  ZMAZ();
  TCartDrawing carts(Form1->Image1);
  carts.SP(100, 100);
  carts.SP(130, 100);  // its board runs over the first cart's front wheel
  EXPECT_EQ(Pixel(175, 95), clRed);
  EXPECT_EQ(Pixel(175, 105), clBlue);
}

TEST_F(StartScene, ZmazLeavesEveryPixelWhite) {
  ZMAZ();
  EXPECT_EQ(CountOther(Bitmap(), 0, 0, 624, 266, clWhite), 0);
  EXPECT_EQ(Form1->Image1->Canvas()->Brush.Color, clWhite);
  EXPECT_EQ(Form1->Image1->Canvas()->Pen.Color, clBlack);
}

}  // namespace
