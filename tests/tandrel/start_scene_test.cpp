/*
 * Checks the picture Image1 holds just after the form is built. It must show lines and two carts
 * on white in four colours, be identical across platform restarts, and reach the window unscaled,
 * with the form's face colour around the controls. Other tests call TCartDrawing and ZMAZ directly
 * on the same canvas: the cart figure must not depend on earlier field values, must clip at the
 * edges, must lie over earlier carts, and ZMAZ must leave every pixel white.
 */
#include <gtest/gtest.h>

#include "../common/designed_windows.h"
#include "../common/form_fixture.h"
#include "../common/scene_checks.h"

namespace {

// The race's picture.
constexpr int kWidth = designed::kRace.Image.Width, kHeight = designed::kRace.Image.Height;

class StartScene : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    CreateMainForm();
  }
  // The reader goes to the canvas each time, so it sees drawing done after it was made.
  PixelFn Bitmap() const {
    return [](int x, int y) { return Form1->Image1->Canvas()->Pixels(x, y); };
  }
};

TEST_F(StartScene, ShowsLinesAndBothCartsOnWhite) {
  const PixelFn px = Bitmap();
  ExpectLines(px, kHeight);
  ExpectCartAt(px, 50, 50, "upper cart");
  ExpectCartAt(px, 50, 100, "lower cart");
  // Only these four colours may appear anywhere, so a stray antialiased shade also fails.
  ExpectOnlyColours(px, kWidth, kHeight, {clWhite, clBlack, clRed, clBlue});
  // White around the figures: above the carts (no text), between them, below, past the finish.
  EXPECT_EQ(CountOther(px, 0, 0, 50, kHeight, clWhite), 0);
  EXPECT_EQ(CountOther(px, 51, 0, 400, 35, clWhite), 0);
  EXPECT_EQ(CountOther(px, 51, 65, 400, 85, clWhite), 0);
  EXPECT_EQ(CountOther(px, 51, 115, 400, kHeight, clWhite), 0);
  EXPECT_EQ(CountOther(px, 150, 0, 400, kHeight, clWhite), 0);
  EXPECT_EQ(CountOther(px, 401, 0, kWidth, kHeight, clWhite), 0);
}

TEST_F(StartScene, IsTheSameOnEveryRun) {
  std::vector<TColor> first;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) first.push_back(Pixel(x, y));
  // A full platform restart, so nothing cached from the first run can make the pictures agree.
  StopPlatform();
  StartPlatform();
  CreateMainForm();
  size_t i = 0, differ = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) differ += Pixel(x, y) != first[i++];
  EXPECT_EQ(differ, 0u);
}

TEST_F(StartScene, ReachesTheWindowUnscaledAtItsPlace) {
  Form1->Show();
  Application->ProcessMessages();
  const designed::MainWindow& race = designed::kRace;
  const designed::Box& image = race.Image;
  const auto shot = Ws->GrabWindow(Form1->Handle());
  ASSERT_NE(shot, nullptr);
  ASSERT_GE(shot->Width(), race.ClientWidth);
  ASSERT_GE(shot->Height(), race.ClientHeight);
  // Shifts picture coordinates by the image's place in the client area, so the same checks as on
  // the bitmap apply.
  const PixelFn window = [&](int x, int y) { return shot->Pixel(x + image.Left, y + image.Top); };
  EXPECT_EQ(CountOther(window, 0, 0, kWidth, kHeight, clWhite),
            CountOther(Bitmap(), 0, 0, kWidth, kHeight, clWhite));
  ExpectLines(window, kHeight);
  ExpectCartAt(window, 50, 100, "lower cart in the window");
  // The form background shows in the strips around the controls.
  const TColor face = shot->Pixel(2, 2);
  EXPECT_NE(face, clWhite);
  const PixelFn client = [&](int x, int y) { return shot->Pixel(x, y); };
  const designed::Box& button = designed::kRaceButton;
  EXPECT_EQ(CountOther(client, 0, 0, race.ClientWidth, image.Top, face), 0) << "above the image";
  EXPECT_EQ(CountOther(client, 0, 0, image.Left, race.ClientHeight, face), 0) << "left of the controls";
  EXPECT_EQ(CountOther(client, image.Left, image.Bottom(), image.Right(), button.Top, face), 0)
      << "between image and button";
  EXPECT_EQ(CountOther(client, image.Right(), 0, race.ClientWidth, race.ClientHeight, face), 0)
      << "right of the controls";
}

TEST_F(StartScene, CartRoutinesDrawTheSameFigureWhateverTheyHeldBefore) {
  TCartDrawing carts(Form1->Image1);
  // Wild values in X and Y beforehand must not change the figure or the values left after the
  // call.
  carts.X = 12345;
  carts.Y = -999;
  carts.SP(200, 200);
  // After SP(200, 200) the test expects X = 275 and Y = 200, a blue brush and a black pen.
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
  // The same area is compared after a second call, which also shows nothing outside the figure is
  // touched.
  EXPECT_EQ(differ, 0u) << "a second SP at the same place changes nothing";
  ExpectCartAt(Bitmap(), 200, 200, "cart");
}

TEST_F(StartScene, CartsAtTheEdgesAreClipped) {
  // Cleared first, so only these calls' pixels are counted.
  ZMAZ();
  TCartDrawing carts(Form1->Image1);
  carts.SP(-60, 10);     // partly outside, left and top
  carts.SP(580, 260);    // partly outside, right and bottom
  carts.SP(5000, 5000);  // wholly outside
  carts.SP(-5000, -5000);
  const PixelFn px = Bitmap();
  EXPECT_EQ(px(35, 5), clRed) << "the visible end of the board";
  EXPECT_EQ(px(15, 10), clBlue) << "the front wheel of the clipped cart";
  EXPECT_EQ(px(582, 255), clRed);
  // The middle of the picture stays white, so the two carts drawn wholly outside left nothing on
  // the canvas.
  EXPECT_EQ(CountOther(px, 100, 40, 560, 240, clWhite), 0);
}

TEST_F(StartScene, LaterCartLiesInFront) {
  ZMAZ();
  TCartDrawing carts(Form1->Image1);
  carts.SP(100, 100);
  // The second cart is drawn 30 pixels further on, and x 175 lies under its board and over the
  // first cart's front wheel.
  carts.SP(130, 100);  // its board runs over the first cart's front wheel
  EXPECT_EQ(Pixel(175, 95), clRed);
  EXPECT_EQ(Pixel(175, 105), clBlue);
}

TEST_F(StartScene, ZmazLeavesEveryPixelWhite) {
  ZMAZ();
  EXPECT_EQ(CountOther(Bitmap(), 0, 0, kWidth, kHeight, clWhite), 0);
  // ZMAZ is also expected to leave a white brush and a black pen.
  EXPECT_EQ(Form1->Image1->Canvas()->Brush.Color, clWhite);
  EXPECT_EQ(Form1->Image1->Canvas()->Pen.Color, clBlack);
}

}  // namespace
