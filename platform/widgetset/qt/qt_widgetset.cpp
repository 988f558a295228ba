#include "qt_widgetset.h"

#include <fontconfig/fontconfig.h>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRegion>
#include <QStyle>
#include <QTimerEvent>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../ico_directory.h"
#include "../shown_pixels.h"

namespace ws {

// A window of this back end: the widget and, for a form, its focus chain.
struct Window {
  enum class Kind { Form, Button, Image };
  Kind kind;
  QPointer<QWidget> widget;
  QPointer<QWidget> firstFocus, lastFocus;
};

namespace {

using i64 = std::int64_t;

// Sink calls come from Qt's event dispatch, which must not see an exception.
template <class F>
void Guarded(const char* what, F&& f) noexcept {
  try {
    f();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", what, e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: unknown exception\n", what);
  }
}

QColor SystemColor(int index) {
  const QPalette pal = QApplication::palette();
  switch (index) {
    case 5:
      return pal.color(QPalette::Base);  // COLOR_WINDOW
    case 8:
      return pal.color(QPalette::WindowText);  // COLOR_WINDOWTEXT
    case 13:
      return pal.color(QPalette::Highlight);  // COLOR_HIGHLIGHT
    case 14:
      return pal.color(QPalette::HighlightedText);  // COLOR_HIGHLIGHTTEXT
    case 16:
      return pal.color(QPalette::Dark);  // COLOR_BTNSHADOW
    case 18:
      return pal.color(QPalette::ButtonText);  // COLOR_BTNTEXT
    case 20:
      return pal.color(QPalette::Light);  // COLOR_BTNHIGHLIGHT
    default:
      return pal.color(QPalette::Button);  // COLOR_BTNFACE and the rest
  }
}

QRgb ToRgb(Color c) {
  if (c & kSystemColorFlag) return SystemColor(static_cast<int>(c & 0xFF)).rgb();
  return qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
              static_cast<int>((c >> 16) & 0xFF));
}

QString ToQString(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Text in the application font, without anti-aliasing so glyphs carry the exact colour.
QFont TextFont() {
  if (!qApp) throw std::runtime_error("drawing text needs the window system to be initialised");
  QFont f = QApplication::font();
  f.setStyleStrategy(QFont::NoAntialias);
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

// The pixels of the ellipse inscribed in a box, row by row. A pixel belongs
// to it when its centre lies inside or on the ellipse, or when it is in the
// middle row(s) or column(s), so the figure touches every side of its box
// however thin. With dx, dy the offsets of the centre from the box's middle
// in half pixels, inside is (dx / w)^2 + (dy / h)^2 <= 1, tested exactly in
// integers as dx^2 h^2 <= w^2 (h^2 - dy^2): no term reaches 2^128 for any
// int32 box. Each row is one run of pixels, symmetric about the middle.
class EllipseRows {
 public:
  struct Span {
    i64 l = 1, r = 0;  // columns l..r; empty when l > r
    bool Empty() const { return l > r; }
  };

  explicit EllipseRows(const Rect& r)
      : l_(r.Left), t_(r.Top), rt_(r.Right), b_(r.Bottom), w_(rt_ - l_), h_(b_ - t_) {}

  bool Empty() const { return w_ <= 0 || h_ <= 0; }

  Span Row(i64 y) const {
    if (Empty() || y < t_ || y >= b_) return {};
    const i64 dy = 2 * y + 1 - (t_ + b_);
    if (dy >= -1 && dy <= 1) return {l_, rt_ - 1};
    using u128 = unsigned __int128;
    const i64 ady = dy < 0 ? -dy : dy;  // < h
    const u128 w = static_cast<u128>(w_), h = static_cast<u128>(h_), a = static_cast<u128>(ady);
    // Largest m with m^2 h^2 <= w^2 (h^2 - dy^2), that is m^2 <= floor(that / h^2).
    const u128 limit = w * w * ((h - a) * (h + a)) / (h * h);
    const i64 m = std::max<i64>(ISqrt(limit), 1);  // the middle column(s) always
    // Columns x with |2x + 1 - (l + r)| <= m.
    const i64 s = l_ + rt_ - 1;
    Span span{CeilHalf(s - m), FloorHalf(s + m)};
    span.l = std::max(span.l, l_);
    span.r = std::min(span.r, rt_ - 1);
    return span;
  }

 private:
  static i64 FloorHalf(i64 v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }
  static i64 CeilHalf(i64 v) { return -FloorHalf(-v); }

  // floor(sqrt(v)); here v < w^2 < 2^64.
  static i64 ISqrt(unsigned __int128 v) {
    i64 m = static_cast<i64>(std::sqrt(static_cast<long double>(v)));
    const auto sq = [](i64 k) {
      return static_cast<unsigned __int128>(k) * static_cast<unsigned __int128>(k);
    };
    while (m > 0 && sq(m) > v) --m;
    while (sq(m + 1) <= v) ++m;
    return m;
  }

  i64 l_, t_, rt_, b_, w_, h_;
};

class QtSurface final : public DrawingSurface {
 public:
  QtSurface(int width, int height) : image_(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32) {
    image_.fill(QColor(0, 0, 0));
  }
  explicit QtSurface(QImage image) : image_(std::move(image)) {}

  const QImage& Image() const { return image_; }

  int Width() const override { return image_.width(); }
  int Height() const override { return image_.height(); }

  void FillRect(const Rect& r, Color brush) override { Fill(r.Left, r.Top, r.Right, r.Bottom, ToRgb(brush)); }

  void Rectangle(const Rect& r, Color pen, Color brush) override {
    const i64 l = r.Left, t = r.Top, rt = r.Right, b = r.Bottom;
    if (rt <= l || b <= t) return;
    const QRgb penRgb = ToRgb(pen);
    if (rt - l <= 2 || b - t <= 2) {
      Fill(l, t, rt, b, penRgb);
      return;
    }
    // Each pixel written once: the outline, then the inside.
    Fill(l, t, rt, t + 1, penRgb);
    Fill(l, b - 1, rt, b, penRgb);
    Fill(l, t + 1, l + 1, b - 1, penRgb);
    Fill(rt - 1, t + 1, rt, b - 1, penRgb);
    Fill(l + 1, t + 1, rt - 1, b - 1, ToRgb(brush));
  }

  void Ellipse(const Rect& r, Color pen, Color brush) override {
    const EllipseRows e(r);
    if (e.Empty()) return;
    const QRgb penRgb = ToRgb(pen), brushRgb = ToRgb(brush);
    const i64 y0 = std::max<i64>(r.Top, 0), y1 = std::min<i64>(r.Bottom, Height());
    if (y0 >= y1) return;
    // Rows one above and one below come along: they decide the outline.
    EllipseRows::Span above = e.Row(y0 - 1), row = e.Row(y0);
    for (i64 y = y0; y < y1; ++y) {
      const EllipseRows::Span below = e.Row(y + 1);
      if (!row.Empty()) {
        // A pixel is outline when a 4-neighbour is outside the figure: the
        // row's two ends, and what lies beyond the rows above and below.
        const i64 innerL = std::max({row.l + 1, above.l, below.l});
        const i64 innerR = std::min({row.r - 1, above.r, below.r});
        if (innerL > innerR) {
          Fill(row.l, y, row.r + 1, y + 1, penRgb);
        } else {
          Fill(row.l, y, innerL, y + 1, penRgb);
          Fill(innerL, y, innerR + 1, y + 1, brushRgb);
          Fill(innerR + 1, y, row.r + 1, y + 1, penRgb);
        }
      }
      above = row;
      row = below;
    }
  }

  void Line(int x1, int y1, int x2, int y2, Color pen) override {
    const QRgb rgb = ToRgb(pen);
    const i64 dx = i64{x2} - x1, dy = i64{y2} - y1;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    // Step along the major axis; the minor coordinate is rounded to the
    // nearest, halves away from the start.
    const i64 majorStart = xMajor ? x1 : y1, minorStart = xMajor ? y1 : x1;
    const i64 dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
    const i64 n = dMajor < 0 ? -dMajor : dMajor;  // points drawn: the end is not
    if (n == 0) return;
    const i64 sMajor = dMajor < 0 ? -1 : 1, sMinor = dMinor < 0 ? -1 : 1;
    const i64 aMinor = dMinor < 0 ? -dMinor : dMinor;
    const i64 majorLimit = xMajor ? Width() : Height(), minorLimit = xMajor ? Height() : Width();
    // Only the steps whose major coordinate lies on the bitmap.
    i64 kFrom, kTo;  // inclusive
    if (sMajor > 0) {
      kFrom = -majorStart, kTo = majorLimit - 1 - majorStart;
    } else {
      kFrom = majorStart - (majorLimit - 1), kTo = majorStart;
    }
    kFrom = std::max<i64>(kFrom, 0);
    kTo = std::min<i64>(kTo, n - 1);
    for (i64 k = kFrom; k <= kTo; ++k) {
      const __int128 num = static_cast<__int128>(2 * k) * aMinor + n;
      const i64 minor = minorStart + sMinor * static_cast<i64>(num / (2 * n));
      if (minor < 0 || minor >= minorLimit) continue;
      const i64 major = majorStart + sMajor * k;
      const int px = static_cast<int>(xMajor ? major : minor), py = static_cast<int>(xMajor ? minor : major);
      reinterpret_cast<QRgb*>(image_.scanLine(py))[px] = rgb;
    }
  }

  void DrawString(int x, int y, const std::u16string& text, Color font, bool opaque, Color brush) override {
    const QString s = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    const QFont f = TextFont();
    const QFontMetrics fm(f, &image_);
    const i64 w = fm.horizontalAdvance(s), h = fm.height();
    // Far outside: nothing to draw, and keep Qt's int arithmetic away from the limits.
    const i64 margin = w + h;
    if (x > i64{Width()} + margin || y > i64{Height()} + margin || x + w + margin < 0 || y + h + margin < 0)
      return;
    QPainter p(&image_);
    if (opaque) p.fillRect(QRect(x, y, static_cast<int>(w), static_cast<int>(h)), QColor(ToRgb(brush)));
    p.setFont(f);
    p.setPen(QColor(ToRgb(font)));
    p.drawText(QPoint(x, y + fm.ascent()), s);
  }

  Size TextExtent(const std::u16string& text) override {
    const QString s = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    const QFontMetrics fm(TextFont(), &image_);
    return {fm.horizontalAdvance(s), fm.height()};
  }

  Color Pixel(int x, int y) const override {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0xFFFFFFFFu;
    const QRgb p = image_.pixel(x, y);
    return static_cast<Color>(qRed(p)) | static_cast<Color>(qGreen(p)) << 8 |
           static_cast<Color>(qBlue(p)) << 16;
  }

 private:
  // Fills columns l..r-1 and rows t..b-1, clipped.
  void Fill(i64 l, i64 t, i64 r, i64 b, QRgb rgb) {
    l = std::max<i64>(l, 0), t = std::max<i64>(t, 0);
    r = std::min<i64>(r, Width()), b = std::min<i64>(b, Height());
    for (i64 y = t; y < b; ++y) {
      auto* line = reinterpret_cast<QRgb*>(image_.scanLine(static_cast<int>(y)));
      std::fill(line + l, line + std::max(l, r), rgb);
    }
  }

  QImage image_;
};

class FormWidget final : public QWidget {
 public:
  explicit FormWidget(FormSink* sink) : sink_(sink) {}

 protected:
  // The window stays open; the application decides what a close request does.
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    Guarded("close request", [this] {
      if (sink_) sink_->CloseRequested();
    });
  }

 private:
  FormSink* sink_;
};

class ButtonWidget final : public QPushButton {
 public:
  ButtonWidget(ButtonSink* sink, QWidget* parent) : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, [sink] {
      Guarded("button click", [sink] {
        if (sink) sink->Clicked();
      });
    });
  }

 protected:
  // As on Windows, Return and Enter click the focused button too (Space is Qt's own).
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      e->accept();
      click();
      return;
    }
    QPushButton::keyPressEvent(e);
  }
};

class ImageWidget final : public QWidget {
 public:
  ImageWidget(ImageSink* sink, QWidget* parent) : QWidget(parent), sink_(sink) {
    // Paints every pixel of its rectangle itself: Qt need not paint the
    // form's background under it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    Guarded("image paint", [&] {
      const QRect exposed = e->rect();
      QPainter p(this);
      const DrawingSurface* picture = sink_ ? sink_->Picture() : nullptr;
      const QRect area =
          picture ? exposed.intersected(QRect(0, 0, picture->Width(), picture->Height())) : QRect();
      // Beyond the picture the form shows through, as if the control were not there.
      for (const QRect& rest : QRegion(exposed).subtracted(area)) p.fillRect(rest, palette().window());
      if (area.isEmpty()) return;
      // What was exposed is Qt's to paint now; not to send again at the next repaint.
      TakeExposed();
      if (const auto* s = dynamic_cast<const QtSurface*>(picture)) {
        p.drawImage(area.topLeft(), s->Image(), area);
        const QImage& img = s->Image();
        shown_.Painted(Pixels(img), img.width(), img.height(), static_cast<int>(img.bytesPerLine() / 4),
                       {area.left(), area.top(), area.right() + 1, area.bottom() + 1});
        return;
      }
      // Someone else's surface (a wrapper, say): copy what needs painting pixel by pixel.
      QImage copy(area.size(), QImage::Format_RGB32);
      for (int y = 0; y < area.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
        for (int x = 0; x < area.width(); ++x) {
          const Color c = picture->Pixel(area.x() + x, area.y() + y);
          line[x] = qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
        }
      }
      p.drawImage(area.topLeft(), copy);
    });
  }

 public:
  ~ImageWidget() override {
    ReleaseGc();
    if (exposures_) xcb_disconnect(exposures_);
  }

  // Sends what changed in the picture since it was last shown, and what of
  // the control was uncovered meanwhile, straight to the X window: without
  // Qt's backing store and the round trip it makes before each paint, and
  // while a busy handler keeps the exposures from Qt. One request a frame,
  // so that no one sees it half drawn. False where that is not possible:
  // another platform, a visual other than 24-bit true colour, a scaled
  // screen, a part of the control covered, a frame too large for a request.
  bool PutToScreen() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !isVisible()) return false;
    const auto* s = dynamic_cast<const QtSurface*>(sink_ ? sink_->Picture() : nullptr);
    if (!s) return false;
    // Qt scales the picture to the screen in its own way; its paint shows it as expected.
    if (devicePixelRatio() != 1.0) return false;
    QWidget* top = window();
    if (!top->testAttribute(Qt::WA_WState_Created) || !Uncovered()) return false;
    // The offscreen platform may answer for X11 too, without a connection.
    xcb_connection_t* c = x11->connection();
    if (!c || QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    const auto win = static_cast<xcb_window_t>(top->winId());
    if (win != window_) UseWindow(c, win);
    if (!direct_ || xcb_connection_has_error(exposures_)) return false;
    const QRect area = rect().intersected(QRect(0, 0, s->Width(), s->Height()));
    if (area.isEmpty()) return true;
    const QImage& img = s->Image();
    const int stride = static_cast<int>(img.bytesPerLine() / 4);
    const QPoint at = mapTo(top, QPoint(0, 0));
    const Rect changed = shown_.Changed(Pixels(img), img.width(), img.height(), stride);
    QRect send = TakeExposed().translated(-at);
    if (changed.Left < changed.Right)
      send |= QRect(changed.Left, changed.Top, changed.Right - changed.Left, changed.Bottom - changed.Top);
    send &= area;
    if (send.isEmpty()) return true;
    const std::size_t width = static_cast<std::size_t>(send.width()),
                      height = static_cast<std::size_t>(send.height());
    const std::size_t bytes = width * height * 4;
    // The request's header (with the length that BIG-REQUESTS adds) and the pixels, in 4-byte units.
    if ((28 + bytes) / 4 > xcb_get_maximum_request_length(c)) return false;
    const std::uint32_t* rows = Pixels(img) + static_cast<std::size_t>(send.top()) * stride + send.left();
    if (width != static_cast<std::size_t>(stride)) {
      rows_.resize(width * height);
      for (std::size_t y = 0; y < height; ++y)
        std::memcpy(&rows_[y * width], rows + y * static_cast<std::size_t>(stride), width * 4);
      rows = rows_.data();
    }
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, win, gc_, static_cast<std::uint16_t>(width),
                  static_cast<std::uint16_t>(height), static_cast<std::int16_t>(at.x() + send.left()),
                  static_cast<std::int16_t>(at.y() + send.top()), 0, 24, static_cast<std::uint32_t>(bytes),
                  reinterpret_cast<const std::uint8_t*>(rows));
    xcb_flush(c);
    return true;
  }

 private:
  // Nothing of Qt's own lies over any part of the control, and its parents
  // show all of it. Cheaper than asking Qt for the visible region.
  bool Uncovered() const {
    for (const QObject* child : children()) {
      const auto* w = qobject_cast<const QWidget*>(child);
      if (w && !w->isWindow() && w->isVisible()) return false;
    }
    for (const QWidget* w = this; !w->isWindow(); w = w->parentWidget()) {
      const QWidget* parent = w->parentWidget();
      if (!parent) return false;
      if (!parent->rect().contains(w->geometry())) return false;
      // Later siblings are stacked above.
      const QObjectList& siblings = parent->children();
      for (auto it = siblings.rbegin(); it != siblings.rend() && *it != w; ++it) {
        const auto* other = qobject_cast<const QWidget*>(*it);
        if (other && !other->isWindow() && other->isVisible() && other->geometry().intersects(w->geometry()))
          return false;
      }
    }
    return true;
  }

  static const std::uint32_t* Pixels(const QImage& img) {
    return reinterpret_cast<const std::uint32_t*>(img.constBits());
  }

  // Whether pixels can go to this window as they are (direct_); asked once a window.
  void UseWindow(xcb_connection_t* c, xcb_window_t win) {
    ReleaseGc();
    window_ = win;
    direct_ = false;
    if (xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, win), nullptr)) {
      direct_ = g->depth == 24;
      std::free(g);
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    bool fits = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
      if (it.data->depth == 24) fits = it.data->bits_per_pixel == 32;
    direct_ = direct_ && fits && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    if (!direct_) return;
    // Exposures come on a connection of our own too: Qt's wait in its queue
    // until the handler returns. Each client selects its own events.
    if (!exposures_) exposures_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(exposures_)) {
      direct_ = false;
      return;
    }
    const std::uint32_t mask = XCB_EVENT_MASK_EXPOSURE;
    xcb_change_window_attributes(exposures_, win, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(exposures_);
    gc_ = xcb_generate_id(c);
    xcb_create_gc(c, gc_, win, 0, nullptr);
  }

  // The bounding box of the window's areas exposed since the last call, in
  // window coordinates.
  QRect TakeExposed() {
    QRect exposed;
    if (!exposures_) return exposed;
    while (xcb_generic_event_t* e = xcb_poll_for_event(exposures_)) {
      if ((e->response_type & 0x7F) == XCB_EXPOSE) {
        const auto* x = reinterpret_cast<const xcb_expose_event_t*>(e);
        if (x->window == window_) exposed |= QRect(x->x, x->y, x->width, x->height);
      }
      std::free(e);
    }
    return exposed;
  }

  void ReleaseGc() {
    if (!gc_) return;
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (xcb_connection_t* c = x11 ? x11->connection() : nullptr) xcb_free_gc(c, gc_);
    gc_ = 0;
  }

  ImageSink* sink_;
  ShownPixels shown_;
  std::vector<std::uint32_t> rows_;
  xcb_connection_t* exposures_ = nullptr;
  xcb_window_t window_ = 0;
  xcb_gcontext_t gc_ = 0;
  bool direct_ = false;
};

class TimerHost final : public QObject {
 public:
  std::map<int, TimerSink*> sinks;

 protected:
  void timerEvent(QTimerEvent* e) override {
    // A stopped timer is out of the map: a tick already due is dropped here.
    const auto it = sinks.find(e->timerId());
    if (it == sinks.end()) return;
    TimerSink* sink = it->second;
    Guarded("timer", [sink] { sink->Tick(); });
  }
};

// The image to show at size x size: that size itself, else the smallest
// larger one (scaled down), else the largest; more colours break ties.
int BestIcoEntry(const std::vector<IcoEntry>& entries, int size) {
  int best = -1;
  const auto rank = [size](const IcoEntry& e) {
    const int side = std::max(e.width, e.height);
    const int distance = side == size ? 0 : side > size ? side - size : 100000 - side;
    return std::pair{distance, -e.bitCount};
  };
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    if (entries[static_cast<std::size_t>(i)].size == 0) continue;
    if (best < 0 ||
        rank(entries[static_cast<std::size_t>(i)]) < rank(entries[static_cast<std::size_t>(best)]))
      best = i;
  }
  return best;
}

// One image of the file. PNG and 32-bit images directly, taking the alpha
// channel as it is (as Qt's ICO reader does); other kinds of bitmap through
// that reader.
QImage DecodeIcoImage(const std::string& ico, const std::vector<IcoEntry>& entries, int index) {
  const IcoEntry& e = entries[static_cast<std::size_t>(index)];
  const char* data = ico.data() + e.offset;
  if (e.size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0)
    return QImage::fromData(reinterpret_cast<const uchar*>(data), static_cast<int>(e.size), "PNG");
  const std::string dib(data, e.size);
  if (dib.size() >= 40) {
    const std::uint32_t headerSize = IcoU32(dib, 0);
    const auto width = static_cast<std::int32_t>(IcoU32(dib, 4));
    const auto height = static_cast<std::int32_t>(IcoU32(dib, 8)) / 2;  // colour rows, then the mask's
    const unsigned bits = IcoU16(dib, 14);
    const std::uint32_t compression = IcoU32(dib, 16);
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(width);
    const std::size_t maskRowBytes = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    if (headerSize >= 40 && bits == 32 && compression == 0 && width > 0 && width <= 256 && height > 0 &&
        height <= 256 &&
        headerSize + (rowBytes + maskRowBytes) * static_cast<std::size_t>(height) <= dib.size()) {
      QImage image(width, height, QImage::Format_ARGB32);
      for (int y = 0; y < height; ++y) {
        // Rows run bottom to top; each pixel is blue, green, red, alpha.
        const auto* src = reinterpret_cast<const unsigned char*>(dib.data()) + headerSize +
                          rowBytes * static_cast<std::size_t>(height - 1 - y);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, src += 4) {
          line[x] = qRgba(src[2], src[1], src[0], src[3]);
        }
      }
      return image;
    }
  }
  QByteArray bytes(ico.data(), static_cast<qsizetype>(ico.size()));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "ico");
  if (index > 0 && !reader.jumpToImage(index)) return {};
  return reader.read();
}

// Qt aborts the process when the xcb platform cannot reach its display;
// find out first and say so with an exception. The connection that found
// out is returned, to be closed once Qt has its own: an X server whose last
// client leaves resets (Xvfb does unless told not to) and turns away whoever
// connects meanwhile, which would be Qt. Null off the xcb platform.
std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> CheckDisplay() {
  std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> probe(nullptr, xcb_disconnect);
  const char* env = std::getenv("QT_QPA_PLATFORM");
  const std::string platforms = env ? env : "";
  const std::string first = platforms.substr(0, platforms.find_first_of(";:"));
  if (!first.empty() && first != "xcb") return probe;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) throw std::runtime_error("cannot open display: DISPLAY is not set");
  probe.reset(xcb_connect(nullptr, nullptr));
  if (const int error = xcb_connection_has_error(probe.get()))
    throw std::runtime_error(std::string("cannot open display \"") + display + "\" (xcb error " +
                             std::to_string(error) + ")");
  return probe;
}

class QtWidgetSet final : public WidgetSet {
 public:
  ~QtWidgetSet() override { Finalize(); }

  void Initialize(const std::string& appTitle) override {
    if (app_) return;
    // The first caption Qt measures makes fontconfig read its configuration,
    // dozens of XML files; let it do that while Qt connects to the display.
    std::jthread fonts([] { FcInit(); });
    const auto probe = CheckDisplay();
    // QApplication keeps argc and argv for its whole life.
    static std::string arg0;
    static char* argv[2];
    static int argc = 1;
    arg0 = appTitle.empty() ? std::string("app") : appTitle;
    argv[0] = arg0.data();
    argv[1] = nullptr;
    app_ = std::make_unique<QApplication>(argc, argv);
    fonts.join();
    QApplication::setApplicationName(ToQString(appTitle));
    // Only Terminate ends the loop.
    QApplication::setQuitOnLastWindowClosed(false);
    timers_ = std::make_unique<TimerHost>();
  }

  void Finalize() override {
    while (!windows_.empty()) DestroyWindow(*windows_.rbegin());
    timers_.reset();
    app_.reset();
  }

  void SetApplicationIcon(const std::string& icoBytes) override {
    if (!app_) return;
    // The images best suited to the large and the small icon size; the
    // others are never decoded.
    const std::vector<IcoEntry> entries = IcoDirectory(icoBytes);
    QIcon icon;
    std::set<int> taken;
    for (const QStyle::PixelMetric metric : {QStyle::PM_LargeIconSize, QStyle::PM_SmallIconSize}) {
      const int best = BestIcoEntry(entries, QApplication::style()->pixelMetric(metric));
      if (best < 0 || !taken.insert(best).second) continue;
      const QImage image = DecodeIcoImage(icoBytes, entries, best);
      if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    if (!icon.isNull()) QApplication::setWindowIcon(icon);
  }

  Window* CreateForm(const FormParams& p, FormSink* sink) override {
    auto* widget = new FormWidget(sink);
    widget->setWindowTitle(ToQString(p.Caption));
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, SystemColor(15));
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
    widget->resize(std::max(p.ClientWidth, 0), std::max(p.ClientHeight, 0));
    widget->move(p.Left, p.Top);  // a top level's position is its frame's
    return Add(Window::Kind::Form, widget);
  }

  Window* CreateButton(Window* parent, const ControlParams& p, ButtonSink* sink) override {
    auto* button = new ButtonWidget(sink, parent ? parent->widget.data() : nullptr);
    button->setText(ToQString(p.Caption));
    Place(button, p);
    if (p.TabOrder >= 0) {
      button->setFocusPolicy(Qt::StrongFocus);
      // Controls come in tab order: append to the parent's chain.
      if (parent) {
        if (parent->lastFocus) QWidget::setTabOrder(parent->lastFocus, button);
        if (!parent->firstFocus) parent->firstFocus = button;
        parent->lastFocus = button;
      }
    } else {
      button->setFocusPolicy(Qt::NoFocus);
    }
    return Add(Window::Kind::Button, button);
  }

  Window* CreateImage(Window* parent, const ControlParams& p, ImageSink* sink) override {
    auto* image = new ImageWidget(sink, parent ? parent->widget.data() : nullptr);
    Place(image, p);
    return Add(Window::Kind::Image, image);
  }

  void DestroyWindow(Window* w) override {
    if (!w) return;
    windows_.erase(w);
    delete w->widget.data();  // null when its parent went first
    delete w;
  }

  void ShowWindow(Window* w) override {
    QWidget* q = Widget(w);
    if (!q) return;
    q->show();
    if (q->isWindow()) {
      // A new main window is active, its first control focused.
      if (w->firstFocus && !q->focusWidget()) w->firstFocus->setFocus(Qt::OtherFocusReason);
      q->activateWindow();
    }
  }

  void Invalidate(Window* w) override {
    if (QWidget* q = Widget(w)) q->update();
  }

  void Repaint(Window* w) override {
    QWidget* q = Widget(w);
    if (!q) return;
    if (w->kind == Window::Kind::Image && static_cast<ImageWidget*>(q)->PutToScreen()) {
      q->update();  // Qt's own copy catches up at the next pass of the event loop
      return;
    }
    q->repaint();
  }

  WindowInfo GetWindowInfo(Window* w) override {
    WindowInfo info;
    QWidget* q = Widget(w);
    if (!q) return info;
    const QRect client(q->mapToGlobal(QPoint(0, 0)), q->size());
    const QRect frame = q->isWindow() ? q->frameGeometry() : client;
    info.Frame = ToRect(frame);
    info.Client = ToRect(client);
    const QString caption =
        w->kind == Window::Kind::Button ? static_cast<QPushButton*>(q)->text() : q->windowTitle();
    info.Caption = caption.toStdString();
    info.Visible = q->isVisible();
    return info;
  }

  std::unique_ptr<DrawingSurface> GrabWindow(Window* w) override {
    QWidget* q = Widget(w);
    if (!q) return std::make_unique<QtSurface>(0, 0);
    return std::make_unique<QtSurface>(q->grab().toImage().convertToFormat(QImage::Format_RGB32));
  }

  std::unique_ptr<DrawingSurface> CreateSurface(int width, int height) override {
    return std::make_unique<QtSurface>(width, height);
  }

  TimerId StartTimer(unsigned intervalMs, TimerSink* sink) override {
    if (!timers_ || !sink) return 0;
    const int ms = static_cast<int>(std::min<unsigned>(intervalMs, INT_MAX));
    const int id = timers_->startTimer(ms, Qt::PreciseTimer);
    if (id <= 0) return 0;
    timers_->sinks[id] = sink;
    return static_cast<TimerId>(id);
  }

  void StopTimer(TimerId id) override {
    if (!timers_ || id == 0 || id > static_cast<TimerId>(INT_MAX)) return;
    const int qid = static_cast<int>(id);
    if (timers_->sinks.erase(qid)) timers_->killTimer(qid);
  }

  void Run() override {
    if (app_ && !terminated_) QApplication::exec();
    terminated_ = false;
  }

  void ProcessMessages() override {
    if (app_) QApplication::processEvents();
  }

  void Terminate() override {
    terminated_ = true;
    // exit, not quit: quit would first ask the windows to close.
    if (app_) QApplication::exit(0);
  }

  void ShowMessageBox(const std::string& title, const std::string& text) override {
    if (!app_) {
      std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
      return;
    }
    QMessageBox box(QMessageBox::NoIcon, ToQString(title), ToQString(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
  }

 private:
  static QWidget* Widget(Window* w) { return w ? w->widget.data() : nullptr; }

  static Rect ToRect(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

  static void Place(QWidget* q, const ControlParams& p) {
    q->setGeometry(p.Left, p.Top, std::max(p.Width, 0), std::max(p.Height, 0));
    // A child added to a window already shown needs its own show.
    if (q->parentWidget()) q->show();
  }

  Window* Add(Window::Kind kind, QWidget* q) {
    auto* w = new Window{kind, q, nullptr, nullptr};
    windows_.insert(w);
    return w;
  }

  std::unique_ptr<QApplication> app_;
  std::unique_ptr<TimerHost> timers_;
  std::set<Window*> windows_;
  bool terminated_ = false;
};

}  // namespace

std::unique_ptr<WidgetSet> CreateQtWidgetSet() { return std::make_unique<QtWidgetSet>(); }

std::unique_ptr<WidgetSet> CreateWidgetSet() { return CreateQtWidgetSet(); }

}  // namespace ws
