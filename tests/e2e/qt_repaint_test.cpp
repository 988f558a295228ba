// The Qt back end on a real X server: after Repaint returns, with no event
// processed since, the screen shows the picture. Repaint sends only what
// changed; these cases change the picture in the ways that could be missed.
#include <gtest/gtest.h>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pixel_check.h"
#include "widgetset/widgetset.h"
#include "x11.h"

namespace {

using namespace std::chrono_literals;

struct ShownPicture : ws::ImageSink {
  const ws::DrawingSurface* surface = nullptr;
  const ws::DrawingSurface* Picture() const override { return surface; }
};
struct NoClose : ws::FormSink {
  void CloseRequested() override {}
};
struct NoClick : ws::ButtonSink {
  void Clicked() override {}
};

constexpr int kWidth = 160, kHeight = 90;

class QtRepaint : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string problem = testsupport::HoldDisplay();
    if (!problem.empty()) GTEST_FAIL() << problem;
    ::unsetenv("QT_QPA_PLATFORM");
    backend_ = ws::CreateWidgetSet().release();  // kept: QApplication outlives the tests
    backend_->Initialize("qt_repaint_tests");
  }

  void SetUp() override {
    ASSERT_TRUE(backend_);
    surface_ = backend_->CreateSurface(kWidth, kHeight);
    surface_->FillRect({0, 0, kWidth, kHeight}, 0xFFFFFF);
    picture_.surface = surface_.get();
    form_ = backend_->CreateForm({40, 40, kWidth + 20, kHeight + 60, "Form1 repaint"}, &noClose_);
    image_ = backend_->CreateImage(form_, {10, 10, kWidth, kHeight, "", -1}, &picture_);
    backend_->ShowWindow(form_);
    Settle();
  }

  void TearDown() override {
    if (backend_) {
      backend_->DestroyWindow(form_);
      backend_->ProcessMessages();
    }
  }

  // Until the window is on screen and painted.
  void Settle() {
    const auto end = std::chrono::steady_clock::now() + 500ms;
    while (std::chrono::steady_clock::now() < end) {
      backend_->ProcessMessages();
      std::this_thread::sleep_for(10ms);
    }
  }

  // Waits until the X server has handled everything the program sent.
  static void Sync() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_TRUE(x11);
    xcb_connection_t* c = x11->connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  }

  // The control's place on the screen.
  testsupport::ScreenRect OnScreen() const {
    const ws::Rect client = backend_->GetWindowInfo(image_).Client;
    return {client.Left, client.Top, kWidth, kHeight};
  }

  // Screen against picture, pixel by pixel; the check reports what differs.
  bool ScreenShowsPicture(const char* what) {
    const ws::Rect client = backend_->GetWindowInfo(image_).Client;
    const testsupport::Image shot = testsupport::GrabScreen({client.Left, client.Top, kWidth, kHeight});
    testsupport::PixelCheck check(shot, "qt_repaint");
    const testsupport::ShownColours shown;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const ws::Color bgr = surface_->Pixel(x, y);
        check.Expect(x, y, shown((bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF)), what);
      }
    return check.Failures() == 0;
  }

  static ws::WidgetSet* backend_;
  std::unique_ptr<ws::DrawingSurface> surface_;
  ShownPicture picture_;
  NoClose noClose_;
  ws::Window* form_ = nullptr;
  ws::Window* image_ = nullptr;
};

ws::WidgetSet* QtRepaint::backend_ = nullptr;

// A change of the picture, and what it is called in a failure.
struct Step {
  const char* what;
  std::function<void(ws::DrawingSurface&)> draw;
};

// The changes each test brings to the screen, of the kinds a repaint or a
// paint could miss.
std::vector<Step> Changes() {
  return {
      {"a small box in the middle",
       [](ws::DrawingSurface& s) {
         s.Rectangle({60, 30, 80, 50}, 0, 0x0000FF);
       }},
      {"nothing changed", [](ws::DrawingSurface&) {}},
      {"the box moved by one pixel",
       [](ws::DrawingSurface& s) {
         s.FillRect({0, 0, kWidth, kHeight}, 0xFFFFFF);
         s.Rectangle({61, 30, 81, 50}, 0, 0x0000FF);
       }},
      {"the four corner pixels",
       [](ws::DrawingSurface& s) {
         for (const auto& [x, y] :
              {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}})
           s.FillRect({x, y, x + 1, y + 1}, 0x00FF00);
       }},
      {"two changes far apart",
       [](ws::DrawingSurface& s) {
         s.Ellipse({2, 2, 32, 32}, 0, 0xFF0000);
         s.Line(150, 0, 150, kHeight, 0);
       }},
      {"a disc partly outside",
       [](ws::DrawingSurface& s) {
         s.Ellipse({kWidth - 20, -25, kWidth + 40, 35}, 0x00FFFF, 0x00FFFF);
       }},
      {"a slanted line across",
       [](ws::DrawingSurface& s) { s.Line(-10, kHeight + 5, kWidth + 10, -5, 0xFF00FF); }},
      {"everything",
       [](ws::DrawingSurface& s) {
         s.FillRect({0, 0, kWidth, kHeight}, 0x808080);
       }},
      {"text", [](ws::DrawingSurface& s) { s.DrawString(5, 5, u"Remíza", 0, true, 0xFFFFFF); }},
      {"text without its cell",
       [](ws::DrawingSurface& s) { s.DrawString(90, 50, u"Vyhráva", 0xFFFFFF, false, 0); }},
  };
}

TEST_F(QtRepaint, ScreenShowsEachPictureWithoutTheEventLoop) {
  ASSERT_TRUE(ScreenShowsPicture("before the first step"));
  for (const Step& step : Changes()) {
    step.draw(*surface_);
    backend_->Repaint(image_);
    Sync();
    EXPECT_TRUE(ScreenShowsPicture(step.what));
  }
}

// Invalidate leaves the change to the event loop's next paint, which must
// bring all of it.
TEST_F(QtRepaint, ScreenShowsEachPictureAfterThePaintItWasMarkedFor) {
  ASSERT_TRUE(ScreenShowsPicture("before the first step"));
  for (const Step& step : Changes()) {
    step.draw(*surface_);
    backend_->Invalidate(image_);
    for (int i = 0; i < 5; ++i) {
      backend_->ProcessMessages();
      std::this_thread::sleep_for(10ms);
    }
    Sync();
    EXPECT_TRUE(ScreenShowsPicture(step.what));
  }
}

TEST_F(QtRepaint, PaintsByTheEventLoopAndRepaintsAgreeOnWhatIsShown) {
  // A repaint, then a paint through Qt that shows a newer picture, then a
  // change back: the last repaint must not take the screen to show the
  // middle picture still.
  surface_->Rectangle({10, 10, 40, 40}, 0, 0x0000FF);
  backend_->Repaint(image_);
  surface_->FillRect({10, 10, 40, 40}, 0x00FF00);
  backend_->Invalidate(image_);
  Settle();
  ASSERT_TRUE(ScreenShowsPicture("after the event loop's paint"));
  surface_->Rectangle({10, 10, 40, 40}, 0, 0x0000FF);
  backend_->Repaint(image_);
  Sync();
  EXPECT_TRUE(ScreenShowsPicture("after the repaint back"));
}

TEST_F(QtRepaint, AControlPartlyCoveredStillShowsWhatIsNotCovered) {
  NoClick noClick;
  ws::Window* button = backend_->CreateButton(form_, {100, 60, 60, 30, "Over", -1}, &noClick);
  Settle();
  surface_->FillRect({0, 0, 90, 50}, 0xFF00FF);
  backend_->Repaint(image_);
  Sync();
  const ws::Rect client = backend_->GetWindowInfo(image_).Client;
  const testsupport::Image shot = testsupport::GrabScreen({client.Left, client.Top, 90, 50});
  {
    testsupport::PixelCheck check(shot, "qt_repaint_covered");
    const std::uint32_t magenta = testsupport::ShownColours()(0xFF00FF);
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 90; ++x) check.Expect(x, y, magenta, "not covered");
  }
  backend_->DestroyWindow(button);
}

// A race step as the race runs it: the frame drawn, the pause, the repaint.
TEST_F(QtRepaint, AnAreaUncoveredDuringARaceShowsThePictureAtTheNextStep) {
  // Stripes where the other window will lie: nothing there that a window's
  // background or the other window could pass for.
  for (int x = 20; x < 100; x += 4) surface_->FillRect({x, 20, x + 2, 70}, 0xFF00FF);
  backend_->Repaint(image_);
  Sync();
  const testsupport::ScreenRect at = OnScreen();
  const auto step = [&](ws::Color c) {
    surface_->FillRect({120, 10, 150, 40}, c);  // beside the other window
    std::this_thread::sleep_for(20ms);
    backend_->Repaint(image_);
    Sync();
  };
  {
    const testsupport::CoveringWindow menu({at.X + 20, at.Y + 20, 80, 50}, 0x00FF00);
    step(0x0000FF);
    surface_->FillRect({40, 30, 60, 40}, 0x000080);  // changes under it too
    step(0x00FFFF);
  }
  step(0xFF0000);
  EXPECT_TRUE(ScreenShowsPicture("the step after the other window went"));
}

// A frame whose changed box is larger than 64 KiB, repainted again and
// again while another client grabs the screen as fast as the server lets
// it: every grab shows one frame, never the upper rows of one over the
// lower rows of another.
TEST_F(QtRepaint, EachFrameReachesTheScreenWholeEvenWhenLarge) {
  constexpr int kBigWidth = 480, kBigHeight = 270;  // 506 KiB of pixels
  const std::unique_ptr<ws::DrawingSurface> big = backend_->CreateSurface(kBigWidth, kBigHeight);
  big->FillRect({0, 0, kBigWidth, kBigHeight}, 0xFFFFFF);
  ShownPicture picture;
  picture.surface = big.get();
  ws::Window* form =
      backend_->CreateForm({100, 100, kBigWidth + 20, kBigHeight + 20, "Form1 large"}, &noClose_);
  ws::Window* image = backend_->CreateImage(form, {10, 10, kBigWidth, kBigHeight, "", -1}, &picture);
  backend_->ShowWindow(form);
  Settle();
  const ws::Rect client = backend_->GetWindowInfo(image).Client;

  std::atomic<bool> sending{true};
  std::atomic<int> grabs{0};
  int torn = 0;
  testsupport::Image firstTorn;
  std::thread grabber([&] {
    testsupport::ScreenGrabber grab({client.Left, client.Top, kBigWidth, kBigHeight});
    while (sending.load()) {
      const testsupport::Image shot = grab.Grab();
      ++grabs;
      const std::uint32_t top = shot.At(0, 0);
      bool whole = true;
      for (int y = 0; y < kBigHeight && whole; y += 3) whole = shot.At(kBigWidth - 1, y) == top;
      if (!whole && torn++ == 0) firstTorn = shot;
    }
  });
  while (grabs.load() == 0) std::this_thread::sleep_for(1ms);
  // Until the grabs have had many chances to fall between two requests.
  for (int frame = 0; frame < 3000 && grabs.load() < 100; ++frame) {
    // Grey levels the screen shows as they are, on 16-bit pixels too.
    const ws::Color level = static_cast<ws::Color>(frame % 2 ? 0x20 + frame : 0xE0 - frame) & 0xF8;
    big->FillRect({0, 0, kBigWidth, kBigHeight}, level | level << 8 | level << 16);
    backend_->Repaint(image);
    Sync();
  }
  sending = false;
  grabber.join();
  if (torn) firstTorn.SavePpm(::testing::TempDir() + "qt_repaint_torn.ppm");
  EXPECT_EQ(torn, 0) << "of " << grabs.load() << " grabs; the first saved as " << ::testing::TempDir()
                     << "qt_repaint_torn.ppm";
  backend_->DestroyWindow(form);
}

// Whatever the screen's scale, a repaint shows the control as the event
// loop's own paint of the same picture does.
TEST_F(QtRepaint, ARepaintShowsThePictureAsTheEventLoopsPaintDoes) {
  const double ratio = qApp->devicePixelRatio();
  const ws::Rect form = backend_->GetWindowInfo(form_).Client;
  const testsupport::ScreenRect onScreen{
      static_cast<int>(form.Left * ratio), static_cast<int>(form.Top * ratio),
      static_cast<int>((form.Right - form.Left) * ratio), static_cast<int>((form.Bottom - form.Top) * ratio)};
  const Step frames[] = {
      {"the first frame",
       [](ws::DrawingSurface& s) {
         s.FillRect({0, 0, kWidth, kHeight}, 0xFFFFFF);
         s.Ellipse({20, 20, 51, 47}, 0, 0xFF0000);
         s.Line(0, 0, kWidth, kHeight, 0x0000FF);
       }},
      {"a small change",
       [](ws::DrawingSurface& s) {
         s.Rectangle({100, 60, 131, 75}, 0, 0x00FF00);
       }},
  };
  for (const Step& frame : frames) {
    frame.draw(*surface_);
    backend_->Repaint(image_);
    Sync();
    const testsupport::Image repainted = testsupport::GrabScreen(onScreen);
    backend_->Invalidate(image_);
    Settle();
    const testsupport::Image painted = testsupport::GrabScreen(onScreen);
    testsupport::PixelCheck check(repainted, "qt_repaint_scaled");
    for (int y = 0; y < onScreen.Height; ++y)
      for (int x = 0; x < onScreen.Width; ++x) check.Expect(x, y, painted.At(x, y), frame.what);
  }
}

}  // namespace
