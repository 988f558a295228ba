// What only the Win32 back end has: GDI objects given back, window styles
// and messages of user32, and the icons it picks by the system's metrics.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backend.h"
#include "counting_sinks.h"
#include "widgetset/win32/widget_set.h"

namespace {

// Fifty surfaces, each used for every drawing call in twenty colours and freed at the end of its
// round, must raise the count of GDI objects created while the live count ends where it began.
TEST(Win32Surface, GivesBackEveryGdiObjectItMakes) {
  ws::WidgetSet& w = Backend();
  const auto before = ws::win32::GdiObjects();
  for (int i = 0; i < 50; ++i) {
    auto s = w.CreateSurface(64, 48);
    // Each colour gives a different pen and brush, so objects are made anew on every call rather
    // than reused.
    for (ws::Color c = 0; c < 20; ++c) {
      s->Rectangle({1, 1, 30, 30}, c, c * 3);
      s->Ellipse({-5, -5, 40, 40}, c * 5, c * 7);
      s->Line(0, 0, 63, 47, c * 11);
      s->FillRect({0, 0, 8, 8}, c * 13);
    }
    s->DrawString(1, 1, u"Rem\u00edza", ws::kWindowTextColor, true, 0xFFFFFF);
    // A second surface is made and dropped without drawing, so creation alone must also give its
    // objects back.
    auto other = w.CreateSurface(8, 8);
  }
  const auto after = ws::win32::GdiObjects();
  EXPECT_GT(after.Created, before.Created);
  EXPECT_EQ(after.Live(), before.Live());
}

// Windows may leave a tick in the queue when its timer stops.
TEST(Win32Timers, ATickAlreadyQueuedWhenItsTimerStopsIsDropped) {
  ws::WidgetSet& w = Backend();
  CountingTimer late;
  const ws::TimerId id = w.StartTimer(1000, &late);
  // The tick is posted to the application's own window, found by its title, with the timer's id as
  // wParam, as a real WM_TIMER would carry it.
  HWND appWindow = ::FindWindowW(nullptr, L"backend_tests");
  ASSERT_NE(appWindow, nullptr);
  ::PostMessageW(appWindow, WM_TIMER, id, 0);
  // StopTimer runs while the posted tick still waits in the queue.
  w.StopTimer(id);
  // Nor does it reach a timer started next: that one has another id.
  CountingTimer next;
  const ws::TimerId nextId = w.StartTimer(1000, &next);
  // A reused id would let the stale tick reach the new timer.
  EXPECT_NE(nextId, id);
  w.ProcessMessages();
  EXPECT_EQ(late.ticks, 0);
  EXPECT_EQ(next.ticks, 0);
  w.StopTimer(nextId);
}

TEST(Win32Windows, FormIsAnOverlappedWindowWithATitleBar) {
  ws::WidgetSet& w = Backend();
  CountingForm sink;
  ws::Window* form = w.CreateForm({20, 30, 200, 100, "Form1 style"}, &sink);
  w.ShowWindow(form);
  w.ProcessMessages();
  const ws::WindowInfo info = w.GetWindowInfo(form);
  // The client area starting lower than the frame shows a title bar above it.
  EXPECT_GT(info.Client.Top, info.Frame.Top) << "no title bar above the client area";
  HWND hwnd = ::FindWindowW(nullptr, L"Form1 style");
  ASSERT_NE(hwnd, nullptr);
  // Every bit of WS_OVERLAPPEDWINDOW must be set, not just some of them.
  EXPECT_EQ(::GetWindowLongW(hwnd, GWL_STYLE) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
  // A close posted, not sent, reaches the sink through the loop.
  ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
  w.ProcessMessages();
  EXPECT_EQ(sink.closes, 1);
  // The close reaches the sink but does not destroy the window; only DestroyWindow does.
  EXPECT_TRUE(::IsWindow(hwnd));
  w.DestroyWindow(form);
  EXPECT_FALSE(::IsWindow(hwnd));
}

TEST(Win32Windows, ButtonsHaveAFont) {
  ws::WidgetSet& w = Backend();
  CountingForm formSink;
  CountingButton sink;
  ws::Window* form = w.CreateForm({20, 30, 200, 100, "Form1 font"}, &formSink);
  ws::Window* button = w.CreateButton(form, {10, 10, 75, 25, "Stop", 0}, &sink);
  // Searches the form's children for a window of class BUTTON captioned Stop.
  HWND hButton = ::FindWindowExW(::FindWindowW(nullptr, L"Form1 font"), nullptr, L"BUTTON", L"Stop");
  ASSERT_NE(hButton, nullptr);
  // WM_GETFONT returns 0 when a control draws with the system font, so a nonzero handle means a
  // font was set on it.
  EXPECT_NE(::SendMessageW(hButton, WM_GETFONT, 0, 0), 0);
  w.DestroyWindow(button);
  w.DestroyWindow(form);
}

// An icon file of square 32-bpp images, one per size.
std::string IconFile(const std::vector<int>& sizes) {
  // Builds an ICO file in memory: a 6-byte header (reserved 0, type 1, image count), a 16-byte
  // directory entry per image, then the images; with five sizes the first image starts at 6 + 5 *
  // 16 = 86.
  std::string head, images;
  const auto le = [](std::string& s, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  le(head, 0, 2), le(head, 1, 2), le(head, static_cast<std::uint32_t>(sizes.size()), 2);
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(sizes.size());
  for (int n : sizes) {
    std::string img;
    // A BITMAPINFOHEADER of 40 bytes; the height is 2n because an icon's bitmap stacks the colour
    // image and the AND mask; 1 plane, 32 bits per pixel, and zero for the remaining fields.
    le(img, 40, 4), le(img, n, 4), le(img, 2 * n, 4), le(img, 1, 2), le(img, 32, 2);
    le(img, 0, 4), le(img, 0, 4), le(img, 0, 4), le(img, 0, 4), le(img, 0, 4), le(img, 0, 4);
    // Every pixel gets the same 32-bit value.
    for (int i = 0; i < n * n; ++i) le(img, 0xFF0080FF, 4);
    // The AND mask is 1 bit per pixel with rows padded to 4 bytes: for n = 24, (24 + 31) / 32 = 1
    // word, so 24 rows take 96 bytes.
    img.append(static_cast<size_t>(((n + 31) / 32) * 4 * n), '\0');
    head += static_cast<char>(n), head += static_cast<char>(n), head += '\0', head += '\0';
    le(head, 1, 2), le(head, 32, 2), le(head, static_cast<std::uint32_t>(img.size()), 4), le(head, offset, 4);
    // The next image starts right after this one, both the pixels and the mask.
    offset += static_cast<std::uint32_t>(img.size());
    images += img;
  }
  return head + images;
}

int IconWidth(HICON icon) {
  ICONINFO ii{};
  // A null icon or a failed GetIconInfo gives width 0, which no system metric equals.
  if (!icon || !::GetIconInfo(icon, &ii)) return 0;
  BITMAP bm{};
  ::GetObjectW(ii.hbmColor ? ii.hbmColor : ii.hbmMask, sizeof bm, &bm);
  // GetIconInfo creates copies of the icon's bitmaps that the caller must delete.
  if (ii.hbmColor) ::DeleteObject(ii.hbmColor);
  if (ii.hbmMask) ::DeleteObject(ii.hbmMask);
  return bm.bmWidth;
}

TEST(Win32ApplicationIcon, FormsTakeTheBigAndSmallImagesOfTheSystemsSizes) {
  ws::WidgetSet& w = Backend();
  w.SetApplicationIcon(IconFile({64, 48, 32, 24, 16}));
  CountingForm sink;
  ws::Window* form = w.CreateForm({20, 20, 100, 60, "Form1 icon"}, &sink);
  HWND hwnd = ::FindWindowW(nullptr, L"Form1 icon");
  const auto big = reinterpret_cast<HICON>(::SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0));
  const auto small = reinterpret_cast<HICON>(::SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0));
  // The big and small icons must be the images whose sizes match the system's icon metrics, chosen
  // from the five supplied.
  EXPECT_EQ(IconWidth(big), ::GetSystemMetrics(SM_CXICON));
  EXPECT_EQ(IconWidth(small), ::GetSystemMetrics(SM_CXSMICON));
  w.DestroyWindow(form);
}

TEST(Win32Windows, FormsAndControlsGiveBackTheirGdiObjects) {
  ws::WidgetSet& w = Backend();
  const auto before = ws::win32::GdiObjects();
  // Few rounds: Wine waits about two seconds for each shown window to go.
  for (int i = 0; i < 3; ++i) {
    CountingForm formSink;
    CountingButton buttonSink;
    auto surface = w.CreateSurface(50, 50);
    FixedPicture picture;
    picture.surface = surface.get();
    ws::Window* form = w.CreateForm({30, 30, 120, 120, "Form1 gdi"}, &formSink);
    ws::Window* image = w.CreateImage(form, {0, 0, 50, 50, "", -1}, &picture);
    ws::Window* button = w.CreateButton(form, {0, 60, 50, 25, "b", 0}, &buttonSink);
    w.ShowWindow(form);
    w.ProcessMessages();
    // The grab stays alive until the end of the round, so its objects must be given back after the
    // windows are gone.
    auto grab = w.GrabWindow(form);
    w.DestroyWindow(button);
    w.DestroyWindow(image);
    w.DestroyWindow(form);
  }
  EXPECT_EQ(ws::win32::GdiObjects().Live(), before.Live());
}

}  // namespace
