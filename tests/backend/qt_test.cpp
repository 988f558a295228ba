// What only the Qt back end has: the Qt timers under its timers, and the
// window icon Qt picks from the application's icon file (Win32 picks with
// its own rules, tested in win32_test.cpp).
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBuffer>
#include <QIcon>
#include <QImageReader>
#include <QStyle>
#include <QTimerEvent>
#include <chrono>
#include <set>
#include <thread>

#include "backend.h"
#include "counting_sinks.h"
#include "icon_data.h"

namespace {

using namespace std::chrono_literals;

// Which Qt timer delivered each tick: the receiver and id of the timer
// event being dispatched, seen by an application-wide event filter.
struct TimerEventWatch : QObject {
  QObject* receiver = nullptr;
  int id = 0;
  int events = 0;  // timer events of (watched, watchedId) since watching began
  QObject* watched = nullptr;
  int watchedId = 0;
  TimerEventWatch() { qApp->installEventFilter(this); }
  ~TimerEventWatch() override { qApp->removeEventFilter(this); }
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
  ws::WidgetSet& w = Backend();
  TimerEventWatch watch;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    CountingTimer t;
    t.onTick = [&] {
      if (!watch.watched) watch.watched = watch.receiver, watch.watchedId = watch.id;
    };
    watch.watched = nullptr;
    const ws::TimerId id = w.StartTimer(1, &t);
    ASSERT_NE(id, 0u);
    for (int i = 0; i < 1000 && t.ticks == 0; ++i) {
      w.ProcessMessages();
      std::this_thread::sleep_for(1ms);
    }
    ASSERT_GT(t.ticks, 0);
    ASSERT_NE(watch.watched, nullptr);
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

// A small ICO with PNG images of three sizes.
std::string IcoFile(std::initializer_list<int> sizes) {
  std::string dir, data;
  const auto u16 = [](std::string& s, int v) { s += char(v & 0xFF), s += char((v >> 8) & 0xFF); };
  const auto u32 = [&](std::string& s, std::uint32_t v) { u16(s, int(v & 0xFFFF)), u16(s, int(v >> 16)); };
  std::string header;
  u16(header, 0), u16(header, 1), u16(header, int(sizes.size()));
  std::uint32_t offset = 6 + 16 * std::uint32_t(sizes.size());
  for (int size : sizes) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    dir += char(size & 0xFF), dir += char(size & 0xFF), dir += '\0', dir += '\0';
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
  ws::WidgetSet& w = Backend();
  ASSERT_EQ(QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize), 32);
  ASSERT_EQ(QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize), 16);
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
    for (const QSize& s : QApplication::windowIcon().availableSizes()) held.insert(s.width());
    EXPECT_EQ(held, c.held) << "file of " << c.file.size() << " images, the first " << *c.file.begin();
  }
}

// Qt's own ICO reader, for comparison: the image of the file with this size.
QImage ReadIcoImage(const std::string& ico, int size) {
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
  const QImage got = QApplication::windowIcon().pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
  int wrong = 0;
  std::string first;
  for (int y = 0; y < want.height(); ++y)
    for (int x = 0; x < want.width(); ++x)
      if (got.pixel(x, y) != want.pixel(x, y) && wrong++ == 0)
        first = QString::asprintf("(%d, %d): %08x instead of %08x", x, y, got.pixel(x, y), want.pixel(x, y))
                    .toStdString();
  EXPECT_EQ(got.size(), want.size()) << what;
  EXPECT_EQ(wrong, 0) << what << " at " << size << " pixels, the first wrong at " << first;
}

TEST(QtApplicationIcon, ShowsTheApplicationIconFilesOwnPixels) {
  std::string ico;
  for (const std::string_view piece : resources::MainIconPieces()) ico += piece;
  Backend().SetApplicationIcon(ico);
  ExpectIconShows(ico, 32, "MAINICON");
  ExpectIconShows(ico, 16, "MAINICON");
}

// A 32-bit bitmap image in an icon file: rows bottom up, blue green red
// alpha, then the 1-bit AND mask.
std::string BitmapIcoFile(int size, bool withAlpha) {
  std::string s;
  const auto u16 = [&](int v) { s += char(v & 0xFF), s += char((v >> 8) & 0xFF); };
  const auto u32 = [&](std::uint32_t v) { u16(int(v & 0xFFFF)), u16(int(v >> 16)); };
  const int maskRow = (size + 31) / 32 * 4;
  const std::uint32_t bytes = 40 + std::uint32_t(size * size * 4 + maskRow * size);
  u16(0), u16(1), u16(1);
  s += char(size), s += char(size), s += '\0', s += '\0';
  u16(1), u16(32), u32(bytes), u32(22);
  u32(40), u32(std::uint32_t(size)), u32(std::uint32_t(2 * size)), u16(1), u16(32), u32(0), u32(0), u32(0),
      u32(0), u32(0), u32(0);
  for (int y = size - 1; y >= 0; --y)
    for (int x = 0; x < size; ++x) {
      s += char(x * 7), s += char(y * 5), s += char(200);
      s += withAlpha ? char(x < size / 2 ? 255 : 40 + y) : '\0';
    }
  for (int y = size - 1; y >= 0; --y)
    for (int b = 0; b < maskRow; ++b)
      s += char(b == 0 && y % 3 == 0 ? 0xF0 : 0x00);  // 4 clear pixels on every third row
  return s;
}

TEST(QtApplicationIcon, DecodesBitmapImagesAsQtsIcoReaderDoes) {
  for (const bool alpha : {true, false}) {
    const std::string ico = BitmapIcoFile(16, alpha);
    Backend().SetApplicationIcon(ico);
    ExpectIconShows(ico, 16, alpha ? "with alpha" : "with alpha 0 and a mask");
  }
}

}  // namespace
