// Windows, input, painting and timers of the Qt back end on the offscreen platform.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBuffer>
#include <QIcon>
#include <QImageReader>
#include <QPushButton>
#include <QStyle>
#include <QTimerEvent>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <set>
#include <stdexcept>
#include <thread>

#include "../common/designed_windows.h"
#include "icon_data.h"
#include "qt_backend.h"

namespace {

using namespace std::chrono_literals;

// Counts close requests. The sink does nothing else, so the window's fate is left to the back end.
struct CountingForm : ws::FormSink {
  int closes = 0;
  void CloseRequested() override { ++closes; }
};

struct CountingButton : ws::ButtonSink {
  int clicks = 0;
  bool throws = false;
  // The count is taken before the throw, so a throwing click is still counted.
  void Clicked() override {
    ++clicks;
    if (throws) throw std::runtime_error("handler failed");
  }
};

struct FixedPicture : ws::ImageSink {
  const ws::DrawingSurface* surface = nullptr;
  // A null surface means an image with no picture.
  const ws::DrawingSurface* Picture() const override { return surface; }
};

struct CountingTimer : ws::TimerSink {
  int ticks = 0;
  std::function<void()> onTick;
  // onTick runs after the count, so the hook sees the updated tick number.
  void Tick() override {
    ++ticks;
    if (onTick) onTick();
  }
};

// Same packing as the surface: red low, blue high.
ws::Color Bgr(const QColor& q) {
  return ws::Color(q.red()) | ws::Color(q.green()) << 8 | ws::Color(q.blue()) << 16;
}

// Looks a form up by its title. Each test gives its form its own caption, so the first match is
// that test's form.
QWidget* TopLevel(const QString& caption) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowTitle() == caption) return w;
  return nullptr;
}

// The first button under the form with this text, or null.
QPushButton* ButtonOf(QWidget* form, const QString& text) {
  for (QPushButton* b : form->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// A form with its windows, destroyed at the end of the test.
class QtWindows : public ::testing::Test {
 protected:
  ws::WidgetSet& w = QtBackend();
  std::vector<ws::Window*> created;
  ws::Window* Keep(ws::Window* win) {
    created.push_back(win);
    return win;
  }
  // Windows go in reverse creation order, so the buttons and images created after their form are
  // destroyed before it.
  void TearDown() override {
    for (auto it = created.rbegin(); it != created.rend(); ++it) w.DestroyWindow(*it);
  }
};

// The form's Left and Top place the outer frame's corner, while its width and height give the
// client size. The frame may be larger than the client, but it starts no later.
TEST_F(QtWindows, FormPlacesItsOuterCornerAndHasTheExactClientSize) {
  CountingForm sink;
  const designed::MainWindow& race = designed::kRace;
  ws::Window* form =
      Keep(w.CreateForm({race.Left, race.Top, race.ClientWidth, race.ClientHeight, "Form1 geometry"}, &sink));
  // A new form stays hidden until ShowWindow.
  EXPECT_FALSE(w.GetWindowInfo(form).Visible);
  w.ShowWindow(form);
  const ws::WindowInfo info = w.GetWindowInfo(form);
  EXPECT_TRUE(info.Visible);
  EXPECT_EQ(info.Caption, "Form1 geometry");
  EXPECT_EQ(info.Frame.Left, race.Left);
  EXPECT_EQ(info.Frame.Top, race.Top);
  EXPECT_EQ(info.Client.Right - info.Client.Left, race.ClientWidth);
  EXPECT_EQ(info.Client.Bottom - info.Client.Top, race.ClientHeight);
  EXPECT_GE(info.Client.Left, info.Frame.Left);
  EXPECT_GE(info.Client.Top, info.Frame.Top);
}

TEST_F(QtWindows, CloseRequestGoesToTheSinkAndTheWindowStays) {
  CountingForm sink;
  ws::Window* form = Keep(w.CreateForm({10, 10, 100, 50, "Form1 close"}, &sink));
  w.ShowWindow(form);
  QWidget* q = TopLevel("Form1 close");
  ASSERT_TRUE(q);
  // QWidget::close() returns false when the close was refused. The request is passed to the sink
  // once, and the form stays shown.
  EXPECT_FALSE(q->close());
  EXPECT_EQ(sink.closes, 1);
  EXPECT_TRUE(w.GetWindowInfo(form).Visible);
}

TEST_F(QtWindows, ImageShowsItsPictureUnscaledAndTheFormElsewhere) {
  CountingForm formSink;
  ws::Window* form = Keep(w.CreateForm({0, 0, 100, 80, "Form1 image"}, &formSink));
  auto surface = w.CreateSurface(20, 10);
  surface->FillRect({0, 0, 20, 10}, 0x0000FF);
  // The picture's bottom-right pixel (19, 9) lands at (29, 19) in the grab, because the image
  // starts at (10, 10) and the picture is not scaled.
  surface->FillRect({19, 9, 20, 10}, 0xFF0000);  // marks the bottom right corner
  FixedPicture picture;
  picture.surface = surface.get();
  Keep(w.CreateImage(form, {10, 10, 50, 40, "", -1}, &picture));
  FixedPicture none;
  // Its sink returns a null picture, so the whole 20 by 20 area shows only the button face.
  Keep(w.CreateImage(form, {70, 10, 20, 20, "", -1}, &none));
  w.ShowWindow(form);
  // Lets the paint after showing happen before the grab.
  w.ProcessMessages();
  const auto shot = w.GrabWindow(form);
  ASSERT_EQ(shot->Width(), 100);
  ASSERT_EQ(shot->Height(), 80);
  const ws::Color face = Bgr(QApplication::palette().color(QPalette::Button));
  EXPECT_EQ(shot->Pixel(10, 10), 0x0000FFu);
  EXPECT_EQ(shot->Pixel(28, 18), 0x0000FFu);
  EXPECT_EQ(shot->Pixel(29, 19), 0xFF0000u);
  EXPECT_EQ(shot->Pixel(30, 10), face) << "right of the picture, inside the image";
  EXPECT_EQ(shot->Pixel(10, 20), face) << "below the picture";
  EXPECT_EQ(shot->Pixel(5, 5), face);
  EXPECT_EQ(shot->Pixel(80, 20), face) << "image without a picture";
}

// Counted by what the window shows: Repaint has brought the new picture to
// the screen when it returns; Invalidate leaves that to the event loop.
TEST_F(QtWindows, RepaintPaintsBeforeItReturnsInvalidateLater) {
  CountingForm formSink;
  ws::Window* form = Keep(w.CreateForm({0, 0, 60, 60, "Form1 repaint"}, &formSink));
  auto surface = w.CreateSurface(40, 40);
  surface->FillRect({0, 0, 40, 40}, 0xFF0000);
  FixedPicture picture;
  picture.surface = surface.get();
  ws::Window* image = Keep(w.CreateImage(form, {0, 0, 40, 40, "", -1}, &picture));
  w.ShowWindow(form);
  // Grabs what the image window currently shows and returns its centre pixel.
  const auto shown = [&] { return w.GrabWindow(image)->Pixel(20, 20); };
  // Up to 100 rounds of the event loop for the first paint after showing.
  for (int i = 0; i < 100 && shown() != 0xFF0000u; ++i) w.ProcessMessages();
  ASSERT_EQ(shown(), 0xFF0000u) << "the window never showed its picture";

  surface->FillRect({0, 0, 40, 40}, 0x0000FF);
  w.Invalidate(image);
  // The surface is already blue, yet the screen still shows red until the event loop runs.
  EXPECT_EQ(shown(), 0xFF0000u) << "Invalidate painted at once";
  surface->FillRect({0, 0, 40, 40}, 0x00FF00);
  w.Repaint(image);
  EXPECT_EQ(shown(), 0x00FF00u) << "Repaint returned before the picture was shown";
  // The image fills the form's top-left 40 by 40, so (39, 39) is the image's corner as the form
  // shows it.
  EXPECT_EQ(w.GrabWindow(form)->Pixel(39, 39), 0x00FF00u) << "the form shows it too";
}

TEST_F(QtWindows, ButtonsTakeFocusInCreationOrderAndClickFromTheKeyboard) {
  CountingForm formSink;
  ws::Window* form = Keep(w.CreateForm({0, 0, 200, 100, "Form1 keys"}, &formSink));
  CountingButton first, second, noFocus;
  // Going by the focus checks below, the last field orders the buttons for focus, and the -1
  // button never receives focus from the Tab key.
  Keep(w.CreateButton(form, {0, 0, 90, 30, "First", 0}, &first));
  Keep(w.CreateButton(form, {100, 0, 90, 30, "Second", 1}, &second));
  Keep(w.CreateButton(form, {0, 50, 90, 30, "Passive", -1}, &noFocus));
  w.ShowWindow(form);
  QWidget* q = TopLevel("Form1 keys");
  ASSERT_TRUE(q);
  // Sets the active window so that keyboard focus, and the key events sent below, reach this form
  // on the offscreen platform.
  QApplication::setActiveWindow(q);
  w.ProcessMessages();
  ASSERT_EQ(QApplication::focusWidget(), ButtonOf(q, "First"))
      << "the first control has the focus when shown";
  EXPECT_EQ(w.GetWindowInfo(form).Caption, "Form1 keys");

  // Space, Return and keypad Enter each click the focused button once.
  for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
    const int before = first.clicks;
    QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_EQ(first.clicks, before + 1) << QTest::toString(key);
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), ButtonOf(q, "Second"));
  // The second Tab wraps to First, skipping Passive.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), ButtonOf(q, "First")) << "the passive button took the focus";
  // Passive is left out of keyboard focus but still responds to the mouse.
  QTest::mouseClick(ButtonOf(q, "Passive"), Qt::LeftButton);
  EXPECT_EQ(noFocus.clicks, 1);
  EXPECT_EQ(second.clicks, 0);
}

TEST_F(QtWindows, AnExceptionFromAClickStaysInTheBackEnd) {
  CountingForm formSink;
  ws::Window* form = Keep(w.CreateForm({0, 0, 100, 40, "Form1 throws"}, &formSink));
  CountingButton sink;
  sink.throws = true;
  Keep(w.CreateButton(form, {0, 0, 90, 30, "Throws", 0}, &sink));
  w.ShowWindow(form);
  QPushButton* b = ButtonOf(TopLevel("Form1 throws"), "Throws");
  ASSERT_TRUE(b);
  // The handler throws on each click. Both clicks must reach it, and no exception may leave the
  // mouse clicks.
  QTest::mouseClick(b, Qt::LeftButton);
  QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_EQ(sink.clicks, 2);
}

TEST(QtTimers, TickThroughTheEventLoopAndNotAfterStop) {
  ws::WidgetSet& w = QtBackend();
  CountingTimer slow;
  // A zero id would mean the timer was not started.
  const ws::TimerId slowId = w.StartTimer(60000, &slow);
  ASSERT_NE(slowId, 0u);
  // One pass of the event loop, far short of 60 seconds.
  w.ProcessMessages();
  EXPECT_EQ(slow.ticks, 0) << "ticked before its period";
  w.StopTimer(slowId);

  CountingTimer fast;
  const ws::TimerId fastId = w.StartTimer(1, &fast);
  ASSERT_NE(fastId, 0u);
  // The timer is overdue but the event loop has not run, so a tick here would come from somewhere
  // other than the event loop.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(fast.ticks, 0) << "ticked outside the event loop";
  // Up to about a second, one millisecond per round, for the first tick.
  for (int i = 0; i < 1000 && fast.ticks == 0; ++i) {
    w.ProcessMessages();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_GT(fast.ticks, 0);
  // Due again, but stopped first: dropped.
  std::this_thread::sleep_for(20ms);
  const int seen = fast.ticks;
  w.StopTimer(fastId);
  for (int i = 0; i < 3; ++i) w.ProcessMessages();
  EXPECT_EQ(fast.ticks, seen);
}

// Which Qt timer delivered each tick: the receiver and id of the timer
// event being dispatched, seen by an application-wide event filter.
struct TimerEventWatch : QObject {
  QObject* receiver = nullptr;
  int id = 0;
  // Starts at zero and is reset by the test after StopTimer.
  int events = 0;  // timer events of (watched, watchedId) since watching began
  QObject* watched = nullptr;
  int watchedId = 0;
  // Filters every event of the application. The destructor removes the filter, so it never
  // outlives this object.
  TimerEventWatch() { qApp->installEventFilter(this); }
  ~TimerEventWatch() override { qApp->removeEventFilter(this); }
  // Runs before the timer event reaches its receiver, so a Tick dispatched from that event sees
  // its receiver and id. It returns false so the event is still delivered.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Timer) {
      receiver = o;
      id = static_cast<QTimerEvent*>(e)->timerId();
      events += o == watched && id == watchedId;
    }
    return false;
  }
};

// Every start and stop of a timer leaves nothing behind in Qt: a stopped
// timer's Qt timer is gone, and no timer event for it comes any more.
TEST(QtTimers, AStoppedTimerLeavesNoQtTimerRunning) {
  ws::WidgetSet& w = QtBackend();
  TimerEventWatch watch;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    CountingTimer t;
    // The first tick stores the receiver and id of the timer event being dispatched, and later
    // ticks leave them as they are.
    t.onTick = [&] {
      if (!watch.watched) watch.watched = watch.receiver, watch.watchedId = watch.id;
    };
    // Cleared each round so that each round records its own Qt timer.
    watch.watched = nullptr;
    const ws::TimerId id = w.StartTimer(1, &t);
    ASSERT_NE(id, 0u);
    for (int i = 0; i < 1000 && t.ticks == 0; ++i) {
      w.ProcessMessages();
      std::this_thread::sleep_for(1ms);
    }
    ASSERT_GT(t.ticks, 0);
    ASSERT_NE(watch.watched, nullptr);
    // Asks Qt's event dispatcher whether the recorded timer is still registered on its receiver.
    const auto running = [&] {
      for (const auto& info : QAbstractEventDispatcher::instance()->registeredTimers(watch.watched))
        if (info.timerId == watch.watchedId) return true;
      return false;
    };
    EXPECT_TRUE(running());
    w.StopTimer(id);
    EXPECT_FALSE(running()) << "the Qt timer outlives StopTimer";
    watch.events = 0;
    const int ticks = t.ticks;
    for (int i = 0; i < 20; ++i) {
      std::this_thread::sleep_for(1ms);
      w.ProcessMessages();
    }
    EXPECT_EQ(watch.events, 0) << "timer events after StopTimer";
    EXPECT_EQ(t.ticks, ticks);
  }
}

TEST(QtTimers, TerminateFromATickEndsRun) {
  ws::WidgetSet& w = QtBackend();
  CountingTimer t;
  // Declared before the lambda, which captures it by reference, because its value is known only
  // after StartTimer returns.
  ws::TimerId id = 0;
  t.onTick = [&] {
    w.StopTimer(id);
    w.Terminate();
  };
  id = w.StartTimer(5, &t);
  ASSERT_NE(id, 0u);
  // Blocks in the event loop. The first tick stops its timer and calls Terminate, so exactly one
  // tick is expected.
  w.Run();
  EXPECT_EQ(t.ticks, 1);
}

// A small ICO with PNG images of three sizes.
std::string IcoFile(std::initializer_list<int> sizes) {
  // An ICO made of a 6-byte header, one 16-byte directory entry per size, and then the PNG data in
  // the same order.
  std::string dir, data;
  const auto u16 = [](std::string& s, int v) { s += char(v & 0xFF), s += char((v >> 8) & 0xFF); };
  const auto u32 = [&](std::string& s, std::uint32_t v) { u16(s, int(v & 0xFFFF)), u16(s, int(v >> 16)); };
  std::string header;
  u16(header, 0), u16(header, 1), u16(header, int(sizes.size()));
  // Offset of the first image. With three sizes it is 6 + 48 = 54, and each PNG advances it by its
  // own length.
  std::uint32_t offset = 6 + 16 * std::uint32_t(sizes.size());
  for (int size : sizes) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Width and height as one byte each, so 256 is written as 0, followed by a zero colour count
    // and a zero reserved byte.
    dir += char(size & 0xFF), dir += char(size & 0xFF), dir += '\0', dir += '\0';
    // One plane, 32 bits per pixel, the PNG's length and its offset in the file.
    u16(dir, 1), u16(dir, 32), u32(dir, std::uint32_t(png.size())), u32(dir, offset);
    offset += std::uint32_t(png.size());
    data.append(png.constData(), std::size_t(png.size()));
  }
  return header + dir + data;
}

// Of the file's images the window icon holds the ones best suited to the
// style's large (32) and small (16) icon sizes: the size itself, else the
// smallest larger one, else the largest.
TEST(QtApplicationIcon, HoldsTheImagesBestSuitedToTheLargeAndSmallSizes) {
  ws::WidgetSet& w = QtBackend();
  // The expected sets depend on these two sizes, so the test stops if the style uses others.
  ASSERT_EQ(QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize), 32);
  ASSERT_EQ(QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize), 16);
  // Worked example: from {24, 8}, the large size 32 has no equal and no larger image, so it takes
  // the largest, 24. The small size 16 takes the smallest larger one, also 24, so only {24} is
  // held.
  const struct {
    std::initializer_list<int> file;
    std::set<int> held;
  } cases[] = {
      {{256, 128, 64, 48, 32, 16}, {32, 16}},
      {{16, 48, 32}, {32, 16}},
      {{64, 48}, {48}},
      {{48, 20}, {48, 20}},
      {{24, 8}, {24}},
      {{12}, {12}},
  };
  for (const auto& c : cases) {
    w.SetApplicationIcon(IcoFile(c.file));
    std::set<int> held;
    // Widths of the sizes the window icon offers. Each image is square.
    for (const QSize& s : QApplication::windowIcon().availableSizes()) held.insert(s.width());
    EXPECT_EQ(held, c.held) << "file of " << c.file.size() << " images, the first " << *c.file.begin();
  }
}

// Qt's own ICO reader, for comparison: the image of the file with this size.
QImage ReadIcoImage(const std::string& ico, int size) {
  // Reads the file with Qt's own ICO plug-in. It returns the first image of exactly this width as
  // ARGB32, or a null image if there is none.
  QByteArray bytes(ico.data(), qsizetype(ico.size()));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "ico");
  for (int i = 0; i < reader.imageCount(); ++i) {
    if (i > 0 && !reader.jumpToImage(i)) break;
    const QImage image = reader.read();
    if (image.width() == size) return image.convertToFormat(QImage::Format_ARGB32);
  }
  return {};
}

void ExpectIconShows(const std::string& ico, int size, const char* what) {
  const QImage want = ReadIcoImage(ico, size);
  ASSERT_FALSE(want.isNull()) << what << " " << size;
  // The window icon's pixmap at this size, in the same format as the reference image so that pixel
  // values compare directly.
  const QImage got = QApplication::windowIcon().pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
  int wrong = 0;
  std::string first;
  for (int y = 0; y < want.height(); ++y)
    for (int x = 0; x < want.width(); ++x)
      if (got.pixel(x, y) != want.pixel(x, y) && wrong++ == 0)
        first = QString::asprintf("(%d, %d): %08x instead of %08x", x, y, got.pixel(x, y), want.pixel(x, y))
                    .toStdString();
  // Checked on its own, because the loop above only covers the reference's dimensions.
  EXPECT_EQ(got.size(), want.size()) << what;
  EXPECT_EQ(wrong, 0) << what << " at " << size << " pixels, the first wrong at " << first;
}

TEST(QtApplicationIcon, ShowsTheApplicationIconFilesOwnPixels) {
  std::string ico;
  // The resource comes in pieces, and together they form one ICO file.
  for (const std::string_view piece : resources::MainIconPieces()) ico += piece;
  QtBackend().SetApplicationIcon(ico);
  ExpectIconShows(ico, 32, "MAINICON");
  ExpectIconShows(ico, 16, "MAINICON");
}

// A 32-bit bitmap image in an icon file: rows bottom up, blue green red
// alpha, then the 1-bit AND mask.
std::string BitmapIcoFile(int size, bool withAlpha) {
  std::string s;
  const auto u16 = [&](int v) { s += char(v & 0xFF), s += char((v >> 8) & 0xFF); };
  const auto u32 = [&](std::uint32_t v) { u16(int(v & 0xFFFF)), u16(int(v >> 16)); };
  // Mask rows are padded to whole 4-byte words. With size 16 that gives (16 + 31) / 32 * 4 = 4
  // bytes.
  const int maskRow = (size + 31) / 32 * 4;
  // A 40-byte header, the pixels, then the mask. For size 16 that is 40 + 1024 + 64 = 1128 bytes.
  const std::uint32_t bytes = 40 + std::uint32_t(size * size * 4 + maskRow * size);
  u16(0), u16(1), u16(1);
  s += char(size), s += char(size), s += '\0', s += '\0';
  // One plane, 32 bits per pixel, the image length, and offset 22 = 6-byte header + one 16-byte
  // entry.
  u16(1), u16(32), u32(bytes), u32(22);
  // The bitmap header gives twice the height, because in an icon it counts the colour rows and the
  // mask rows together.
  u32(40), u32(std::uint32_t(size)), u32(std::uint32_t(2 * size)), u16(1), u16(32), u32(0), u32(0), u32(0),
      u32(0), u32(0), u32(0);
  for (int y = size - 1; y >= 0; --y)
    for (int x = 0; x < size; ++x) {
      // Blue and green vary with x and y, so a misplaced row or column shows in the comparison.
      s += char(x * 7), s += char(y * 5), s += char(200);
      // With alpha, the left half is opaque and the right half varies by row. Without it every
      // alpha byte is 0, so the file's images are told apart by the mask.
      s += withAlpha ? char(x < size / 2 ? 255 : 40 + y) : '\0';
    }
  for (int y = size - 1; y >= 0; --y)
    for (int b = 0; b < maskRow; ++b)
      s += char(b == 0 && y % 3 == 0 ? 0xF0 : 0x00);  // 4 clear pixels on every third row
  return s;
}

TEST(QtApplicationIcon, DecodesBitmapImagesAsQtsIcoReaderDoes) {
  // Both variants go through SetApplicationIcon and must match what Qt's reader decodes from the
  // same file.
  for (const bool alpha : {true, false}) {
    const std::string ico = BitmapIcoFile(16, alpha);
    QtBackend().SetApplicationIcon(ico);
    ExpectIconShows(ico, 16, alpha ? "with alpha" : "with alpha 0 and a mask");
  }
}

}  // namespace
