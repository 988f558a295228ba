/*
 * Rasterises boxes, ellipses and lines straight into an RGB32 QImage, and draws and measures text
 * through QPainter and QFontMetrics. FillRect and Rectangle go through Fill, which clips a
 * half-open box to the bitmap and fills it row by row. Ellipse and Line take their pixels from the
 * pixel_rules helpers and write them directly. Colours pass through ToRgb on the way in, and Pixel
 * packs a pixel back into 0x00BBGGRR.
 */
#include "surface.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <stdexcept>
#include <utility>

#include "../pixel_rules/clip.h"
#include "../pixel_rules/ellipse_rows.h"
#include "../pixel_rules/line_steps.h"
#include "colors.h"

namespace ws::qt {
namespace {

using i64 = std::int64_t;

// Text in the application font, without anti-aliasing so glyphs carry the exact colour.
QFont TextFont() {
  // Drawing or measuring text needs a QApplication; without one this throws instead of letting Qt
  // fail.
  if (!qApp) throw std::runtime_error("drawing text needs the window system to be initialised");
  QFont f = QApplication::font();
  f.setStyleStrategy(QFont::NoAntialias);
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

}  // namespace

QtSurface::QtSurface(int width, int height)
    : image_(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32) {
  // Negative sizes give an empty image, and a new surface starts all black.
  image_.fill(QColor(0, 0, 0));
}

QtSurface::QtSurface(QImage image) : image_(std::move(image)) {}

void QtSurface::FillRect(const Rect& r, Color brush) { Fill(r.Left, r.Top, r.Right, r.Bottom, ToRgb(brush)); }

void QtSurface::Rectangle(const Rect& r, Color pen, Color brush) {
  const i64 l = r.Left, t = r.Top, rt = r.Right, b = r.Bottom;
  if (rt <= l || b <= t) return;
  const QRgb penRgb = ToRgb(pen);
  // A box at most two pixels wide or tall has no inside, so all of it is pen: a 2x5 box fills both
  // of its columns.
  if (rt - l <= 2 || b - t <= 2) {
    Fill(l, t, rt, b, penRgb);
    return;
  }
  // Each pixel written once: the outline, then the inside.
  Fill(l, t, rt, t + 1, penRgb);
  // For l=0, t=0, rt=5, b=4: rows 0 and 3 span x 0..4, the side columns x 0 and x 4 cover rows
  // 1..2, and the brush fills x 1..3 on rows 1..2.
  Fill(l, b - 1, rt, b, penRgb);
  Fill(l, t + 1, l + 1, b - 1, penRgb);
  Fill(rt - 1, t + 1, rt, b - 1, penRgb);
  Fill(l + 1, t + 1, rt - 1, b - 1, ToRgb(brush));
}

void QtSurface::Ellipse(const Rect& r, Color pen, Color brush) {
  if (EllipseRows(r).Empty()) return;
  const QRgb penRgb = ToRgb(pen), brushRgb = ToRgb(brush);
  // Only the rows of r that lie inside the bitmap are visited.
  const i64 width = Width(), y0 = std::max<i64>(r.Top, 0), y1 = std::min<i64>(r.Bottom, Height());
  if (y0 >= y1) return;
  QRgb* const bits = reinterpret_cast<QRgb*>(image_.bits());
  // RGB32 has four bytes a pixel, so this is the row pitch in pixels.
  const i64 stride = image_.bytesPerLine() / 4;
  // Columns l..r-1 of one row, clipped; straight on the bits, as a row has
  // three runs and a flower some four hundred rows.
  const auto run = [&](QRgb* line, i64 l, i64 r, QRgb rgb) {
    l = std::max<i64>(l, 0), r = std::min(r, width);
    if (l < r) std::fill(line + l, line + r, rgb);
  };
  ForEachEllipseRow(r, y0, y1, [&](const EllipseRow& row) {
    QRgb* const line = bits + row.y * stride;
    // Row bounds are inclusive, hence the +1. A row without an inside is all pen; otherwise it is
    // pen, brush, pen from left to right.
    if (row.inside.Empty()) {
      run(line, row.whole.l, row.whole.r + 1, penRgb);
    } else {
      run(line, row.whole.l, row.inside.l, penRgb);
      run(line, row.inside.l, row.inside.r + 1, brushRgb);
      run(line, row.inside.r + 1, row.whole.r + 1, penRgb);
    }
  });
}

void QtSurface::Line(int x1, int y1, int x2, int y2, Color pen) {
  const QRgb rgb = ToRgb(pen);
  ForEachLinePixel(x1, y1, x2, y2, Width(), Height(),
                   [&](int px, int py) { reinterpret_cast<QRgb*>(image_.scanLine(py))[px] = rgb; });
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
  // drawText takes the baseline, so adding the ascent puts the top of the cell at y.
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
  // QRgb keeps red in a high byte; this moves red to the lowest byte, so pure red reads back as
  // 0x000000FF.
  return static_cast<Color>(qRed(p)) | static_cast<Color>(qGreen(p)) << 8 |
         static_cast<Color>(qBlue(p)) << 16;
}

void QtSurface::Fill(i64 l, i64 t, i64 r, i64 b, QRgb rgb) {
  const PixelBox box = ClipToBitmap({l, t, r, b}, Width(), Height());
  for (i64 y = box.t; y < box.b; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image_.scanLine(static_cast<int>(y)));
    // The max leaves a box whose r lies left of l empty instead of filling backwards.
    std::fill(line + box.l, line + std::max(box.l, box.r), rgb);
  }
}

}  // namespace ws::qt
