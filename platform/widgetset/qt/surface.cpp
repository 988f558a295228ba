#include "surface.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "colors.h"

namespace ws::qt {
namespace {

using i64 = std::int64_t;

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

}  // namespace

QtSurface::QtSurface(int width, int height)
    : image_(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32) {
  image_.fill(QColor(0, 0, 0));
}

QtSurface::QtSurface(QImage image) : image_(std::move(image)) {}

void QtSurface::FillRect(const Rect& r, Color brush) { Fill(r.Left, r.Top, r.Right, r.Bottom, ToRgb(brush)); }

void QtSurface::Rectangle(const Rect& r, Color pen, Color brush) {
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

void QtSurface::Ellipse(const Rect& r, Color pen, Color brush) {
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

void QtSurface::Line(int x1, int y1, int x2, int y2, Color pen) {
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

void QtSurface::DrawString(int x, int y, const std::u16string& text, Color font, bool opaque, Color brush) {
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

Size QtSurface::TextExtent(const std::u16string& text) {
  const QString s = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
  const QFontMetrics fm(TextFont(), &image_);
  return {fm.horizontalAdvance(s), fm.height()};
}

Color QtSurface::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0xFFFFFFFFu;
  const QRgb p = image_.pixel(x, y);
  return static_cast<Color>(qRed(p)) | static_cast<Color>(qGreen(p)) << 8 |
         static_cast<Color>(qBlue(p)) << 16;
}

void QtSurface::Fill(i64 l, i64 t, i64 r, i64 b, QRgb rgb) {
  l = std::max<i64>(l, 0), t = std::max<i64>(t, 0);
  r = std::min<i64>(r, Width()), b = std::min<i64>(b, Height());
  for (i64 y = t; y < b; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image_.scanLine(static_cast<int>(y)));
    std::fill(line + l, line + std::max(l, r), rgb);
  }
}

}  // namespace ws::qt
