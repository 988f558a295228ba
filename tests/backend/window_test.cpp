// Forms, buttons and images in real windows: where they stand, what they
// show, and what the user's keys, clicks and close requests reach.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "../common/designed_windows.h"
#include "backend.h"
#include "counting_sinks.h"

namespace {

using window_system::Key;

// The windows a test made, destroyed at its end, last made first.
class Windows : public ::testing::Test {
 protected:
  ws::WidgetSet& w = Backend();
  // Every test reaches the window system only through this one widget set.
  std::vector<ws::Window*> created;
  // Returns its argument, so a window can be made and registered for TearDown in one expression.
  ws::Window* Keep(ws::Window* win) {
    created.push_back(win);
    return win;
  }
  // Shows the window and runs the event loop until `shown` sees it on the
  // screen: the window system maps and exposes a new window in its own
  // time, later still on a busy machine.
  template <class Shown>
  bool ShowUntil(ws::Window* form, Shown shown) {
    w.ShowWindow(form);
    // The deadline is ten seconds from the ShowWindow call, generous for a loaded machine.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // A do-while, so the event loop runs and `shown` is checked at least once even if the deadline
    // has already passed.
    do {
      w.ProcessMessages();
      if (shown()) return true;
      // A short sleep between passes keeps the wait from spinning the processor while the window
      // system catches up.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
    // Callers wrap this in ASSERT_TRUE, so a window that never appears ends the test instead of
    // comparing pixels of an empty window.
    return false;
  }
  void TearDown() override {
    // Reverse order destroys the controls before the form they were made on, because each form is
    // kept before its controls.
    for (auto it = created.rbegin(); it != created.rend(); ++it) w.DestroyWindow(*it);
  }
};

TEST_F(Windows, FormPlacesItsOuterCornerAndHasTheExactClientSize) {
  for (const designed::MainWindow& design : {designed::kRace, designed::kGarden}) {
    // The sink outlives the window, because the window is destroyed inside the same loop pass
    // rather than kept for TearDown.
    CountingForm sink;
    ws::Window* form = w.CreateForm(
        {design.Left, design.Top, design.ClientWidth, design.ClientHeight, "Form1 geometry"}, &sink);
    ws::WindowInfo info = w.GetWindowInfo(form);
    EXPECT_FALSE(info.Visible);
    EXPECT_EQ(info.Caption, "Form1 geometry");
    w.ShowWindow(form);
    // One pass of the event loop lets the show take effect before the window is looked at again.
    w.ProcessMessages();
    info = w.GetWindowInfo(form);
    EXPECT_TRUE(info.Visible);
    EXPECT_EQ(info.Caption, "Form1 geometry");
    EXPECT_EQ(info.Frame.Left, design.Left);
    EXPECT_EQ(info.Frame.Top, design.Top);
    EXPECT_EQ(info.Client.Right - info.Client.Left, design.ClientWidth);
    EXPECT_EQ(info.Client.Bottom - info.Client.Top, design.ClientHeight);
    // The frame includes the window system's decorations, so the client area may start right of
    // and below the frame corner, but never outside it.
    EXPECT_GE(info.Client.Left, info.Frame.Left);
    EXPECT_GE(info.Client.Top, info.Frame.Top);
    EXPECT_TRUE(window_system::WindowExists("Form1 geometry"));
    w.DestroyWindow(form);
    // WindowExists looks the window up by caption, so after DestroyWindow that caption must be
    // gone; this is why the form is not kept.
    EXPECT_FALSE(window_system::WindowExists("Form1 geometry")) << "the window outlives DestroyWindow";
  }
}

TEST_F(Windows, CloseRequestGoesToTheSinkAndTheWindowStays) {
  CountingForm sink;
  ws::Window* form = Keep(w.CreateForm({10, 10, 100, 50, "Form1 close"}, &sink));
  w.ShowWindow(form);
  w.ProcessMessages();
  // Two requests show that the window stays after the first one and that the second still reaches
  // the sink.
  for (int n = 1; n <= 2; ++n) {
    ASSERT_TRUE(window_system::RequestClose("Form1 close"));
    w.ProcessMessages();
    EXPECT_EQ(sink.closes, n);
    EXPECT_TRUE(window_system::WindowExists("Form1 close"));
    EXPECT_TRUE(w.GetWindowInfo(form).Visible);
  }
}

TEST_F(Windows, ImageShowsItsPictureUnscaledAndTheFormElsewhere) {
  CountingForm formSink;
  // Wide enough for any system's smallest window with a title bar.
  ws::Window* form = Keep(w.CreateForm({0, 0, 200, 150, "Form1 image"}, &formSink));
  // The picture is 20 by 10, smaller than the 50 by 40 image box, so any scaling would show in the
  // grab.
  auto surface = w.CreateSurface(20, 10);
  // Rectangles here are left, top, right, bottom, so this fills the whole surface.
  surface->FillRect({0, 0, 20, 10}, 0x0000FF);
  surface->FillRect({19, 9, 20, 10}, 0xFF0000);  // marks the bottom right corner
  FixedPicture picture;
  picture.surface = surface.get();
  Keep(w.CreateImage(form, {10, 10, 50, 40, "", -1}, &picture));
  FixedPicture none;
  // An image with no surface must show only the form's face colour.
  Keep(w.CreateImage(form, {70, 10, 20, 20, "", -1}, &none));
  const ws::Color face = window_system::ThemeColour(ws::SystemColor::ButtonFace);
  // Point (150, 100) lies outside both images, so it shows the face colour once the form has been
  // painted.
  ASSERT_TRUE(ShowUntil(form, [&] { return w.GrabWindow(form)->Pixel(150, 100) == face; }))
      << "the window never showed";
  // Repaint makes sure the images are painted too before the window is grabbed.
  w.Repaint(form);
  const auto shot = w.GrabWindow(form);
  ASSERT_EQ(shot->Width(), 200);
  ASSERT_EQ(shot->Height(), 150);
  int wrong = 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) {
      // The picture covers only columns 10 to 29 and rows 10 to 19; the rest of the 50 by 40 box
      // and the empty image show the face.
      const bool inPicture = x >= 10 && x < 30 && y >= 10 && y < 20;
      const ws::Color want = inPicture ? surface->Pixel(x - 10, y - 10) : face;
      // Every mismatch is counted, but only the first three are reported. For example, a missing
      // picture gives 200 wrong pixels and three failures.
      if (shot->Pixel(x, y) != want && wrong++ < 3)
        ADD_FAILURE() << "(" << x << ", " << y << ") is " << std::hex << shot->Pixel(x, y) << ", expected "
                      << want;
    }
  EXPECT_EQ(wrong, 0) << "the picture at the image's top left, the form's face elsewhere";
}

// Counted by what the window shows: Repaint has brought the new picture to
// the screen when it returns; Invalidate leaves that to the event loop.
TEST_F(Windows, RepaintPaintsBeforeItReturnsInvalidateLater) {
  CountingForm formSink;
  ws::Window* form = Keep(w.CreateForm({0, 0, 60, 60, "Form1 repaint"}, &formSink));
  auto surface = w.CreateSurface(40, 40);
  surface->FillRect({0, 0, 40, 40}, 0xFF0000);
  FixedPicture picture;
  picture.surface = surface.get();
  ws::Window* image = Keep(w.CreateImage(form, {0, 0, 40, 40, "", -1}, &picture));
  // Reads the middle of the image's own grab, not the form's.
  const auto shown = [&] { return w.GrabWindow(image)->Pixel(20, 20); };
  ASSERT_TRUE(ShowUntil(form, [&] { return shown() == 0xFF0000u; })) << "the window never showed its picture";

  surface->FillRect({0, 0, 40, 40}, 0x0000FF);
  w.Invalidate(image);
  // Right after Invalidate the old red picture must still be showing.
  EXPECT_EQ(shown(), 0xFF0000u) << "Invalidate painted at once";
  w.ProcessMessages();
  EXPECT_EQ(shown(), 0x0000FFu) << "the event loop did not paint what Invalidate marked";
  surface->FillRect({0, 0, 40, 40}, 0x00FF00);
  w.Repaint(image);
  EXPECT_EQ(shown(), 0x00FF00u) << "Repaint returned before the picture was shown";
  // (39, 39) is the image's last pixel inside the 60 by 60 form.
  EXPECT_EQ(w.GrabWindow(form)->Pixel(39, 39), 0x00FF00u) << "the form shows it too";
  w.Repaint(form);
  // (45, 45) is outside the 40 by 40 image, so after the form is repainted it shows the face
  // colour.
  EXPECT_EQ(w.GrabWindow(form)->Pixel(45, 45), window_system::ThemeColour(ws::SystemColor::ButtonFace));
}

TEST_F(Windows, ButtonsTakeFocusInTabOrderAndClickFromTheKeyboard) {
  CountingForm formSink;
  ws::Window* form = Keep(w.CreateForm({40, 40, 300, 200, "Form1 keys"}, &formSink));
  CountingButton start, stop, passive;
  // The last field is the tab order: 0 and 1 take Tab stops, and -1 takes none.
  ws::Window* first = Keep(w.CreateButton(form, {10, 10, 75, 25, "\xC5\xA0tart", 0}, &start));
  Keep(w.CreateButton(form, {10, 50, 75, 25, "Stop", 1}, &stop));
  Keep(w.CreateButton(form, {10, 90, 75, 25, "Passive", -1}, &passive));
  // The caption's non-ASCII bytes read back unchanged.
  EXPECT_EQ(w.GetWindowInfo(first).Caption, "\xC5\xA0tart");
  w.ShowWindow(form);
  w.ProcessMessages();
  // Activating the form sends the following key presses to it.
  window_system::Activate("Form1 keys");
  ASSERT_EQ(window_system::FocusedCaption(), "\xC5\xA0tart") << "the first control has no focus when shown";

  // Each of the three keys clicks the focused button once, so start.clicks ends at 3.
  for (Key key : {Key::Space, Key::Return, Key::KeypadEnter}) {
    const int before = start.clicks;
    window_system::Press(key);
    EXPECT_EQ(start.clicks, before + 1) << "key " << static_cast<int>(key);
  }
  window_system::Press(Key::Tab);
  EXPECT_EQ(window_system::FocusedCaption(), "Stop");
  window_system::Press(Key::Space);
  EXPECT_EQ(stop.clicks, 1);
  // From order 1, Tab wraps to order 0 and skips the passive button.
  window_system::Press(Key::Tab);
  EXPECT_EQ(window_system::FocusedCaption(), "\xC5\xA0tart")
      << "Tab does not wrap round, or took the passive button";
  // Tab cannot reach the passive button, so it is clicked by its caption.
  ASSERT_TRUE(window_system::ClickButton("Form1 keys", "Passive"));
  EXPECT_EQ(passive.clicks, 1);
  EXPECT_EQ(start.clicks, 3);
  EXPECT_EQ(stop.clicks, 1);
}

TEST_F(Windows, AnExceptionFromAClickStaysInTheBackEnd) {
  CountingForm formSink;
  ws::Window* form = Keep(w.CreateForm({0, 0, 100, 40, "Form1 throws"}, &formSink));
  CountingButton sink;
  sink.throws = true;
  Keep(w.CreateButton(form, {0, 0, 90, 30, "Throws", 0}, &sink));
  w.ShowWindow(form);
  w.ProcessMessages();
  ASSERT_TRUE(window_system::ClickButton("Form1 throws", "Throws"));
  // The second click is still delivered after the first one threw, so the exception did not stop
  // the back end.
  ASSERT_TRUE(window_system::ClickButton("Form1 throws", "Throws"));
  EXPECT_EQ(sink.clicks, 2);
}

}  // namespace
