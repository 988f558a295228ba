// The Qt back end on a real X server: after Repaint returns, with no event
// processed since, the screen shows the picture. Repaint sends only what
// changed; these cases change the picture in the ways that could be missed.
#include <gtest/gtest.h>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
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

// Changes to the picture of the kinds a repaint or a paint could miss.
struct Step {
  const char* what;
  std::function<void(ws::DrawingSurface&)> draw;
};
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
       [](ws::DrawingSurface& s) {
         s.Line(-10, kHeight + 5, kWidth + 10, -5, 0xFF00FF);
       }},
      {"everything",
       [](ws::DrawingSurface& s) {
         s.FillRect({0, 0, kWidth, kHeight}, 0x808080);
       }},
      {"text", [](ws::DrawingSurface& s) { s.DrawString(5, 5, u"Remíza", 0, true, 0xFFFFFF); }},
      {"text without its cell", [](ws::DrawingSurface& s) { s.DrawString(90, 50, u"Vyhráva", 0xFFFFFF, false, 0); }},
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

// A paint by the event loop brings only what was drawn since the last one;
// each change must be inside it.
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

}  // namespace
