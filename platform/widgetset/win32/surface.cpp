// Our interface's method names (Rectangle, Ellipse, ...) are also Win32
// functions: inside the class the API is always called with "::".
#include "surface.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "../pixel_rules/clip.h"
#include "../pixel_rules/ellipse_rows.h"
#include "../pixel_rules/line_steps.h"
#include "colors.h"
#include "gdi_objects.h"
#include "text.h"

namespace ws::win32 {
namespace {

// Coordinates beyond this stay away from GDI; the bitmaps are far smaller.
constexpr long long kGdiSafe = 1 << 16;

// A value beyond the bounds moves to the nearer bound before the cast, so no coordinate outside
// int reaches GDI: Clamp(-5000000000, -2, 102) gives -2.
int Clamp(long long v, long long lo, long long hi) { return static_cast<int>(std::clamp(v, lo, hi)); }

}  // namespace

// Negative sizes become zero. An empty surface gets no bitmap and no DC, so every drawing call
// returns at once and Pixel reports no pixel.
Surface::Surface(int width, int height) : width_(std::max(width, 0)), height_(std::max(height, 0)) {
  if (width_ == 0 || height_ == 0) return;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width_;
  // A negative height makes the DIB top-down, so row y starts at bits_ + y * width_.
  bi.bmiHeader.biHeight = -height_;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = Counted(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  dc_ = Counted(::CreateCompatibleDC(nullptr));
  // Release frees whichever of the two was made, which keeps the tally balanced, before the error
  // leaves the constructor.
  if (!bitmap_ || !dc_ || !bits) {
    Release();
    throw std::runtime_error("Cannot create a " + std::to_string(width) + " x " + std::to_string(height) +
                             " bitmap");
  }
  bits_ = static_cast<std::uint32_t*>(bits);
  // Four bytes per pixel: a 640 x 480 surface clears 1,228,800 bytes to black.
  std::memset(bits_, 0, static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  // The DC's original objects are kept so Release can put them back, because GDI does not delete
  // an object while it is selected into a DC.
  oldBitmap_ = ::SelectObject(dc_, bitmap_);
  oldPen_ = ::SelectObject(dc_, ::GetStockObject(NULL_PEN));
  oldBrush_ = ::SelectObject(dc_, ::GetStockObject(NULL_BRUSH));
  oldFont_ = ::GetCurrentObject(dc_, OBJ_FONT);
}

Surface::~Surface() { Release(); }

void Surface::FillRect(const Rect& r, Color brush) {
  if (!dc_) return;
  RECT rc;
  if (!ClampBox(r, rc)) return;
  ::FillRect(dc_, &rc, UseBrush(brush));
}

void Surface::Rectangle(const Rect& r, Color pen, Color brush) {
  if (!dc_) return;
  RECT rc;
  if (!ClampBox(r, rc)) return;
  UsePen(pen);
  UseBrush(brush);
  ::Rectangle(dc_, rc.left, rc.top, rc.right, rc.bottom);
}

void Surface::Ellipse(const Rect& r, Color pen, Color brush) {
  if (!dc_ || r.Right <= 0 || r.Bottom <= 0 || r.Left >= width_ || r.Top >= height_) return;
  // Both corners must lie within 65536 pixels of the bitmap for GDI to draw. On a 100-pixel
  // bitmap, a Left of -70000 takes the row-by-row path instead.
  if (WithinGdiRange(r.Left, r.Top) && WithinGdiRange(r.Right, r.Bottom)) {
    UsePen(pen);
    UseBrush(brush);
    ::Ellipse(dc_, r.Left, r.Top, r.Right, r.Bottom);
  } else {
    HugeEllipse(r, pen, brush);
  }
}

void Surface::Line(int x1, int y1, int x2, int y2, Color pen) {
  if (!dc_ || (x1 == x2 && y1 == y2)) return;
  long long ax = x1, ay = y1, bx = x2, by = y2;
  if (x1 == x2 || y1 == y2) {
    // Axis-aligned: clamping the ends just outside the bitmap changes no visible pixel.
    if (x1 == x2 && (x1 < 0 || x1 >= width_)) return;
    if (y1 == y2 && (y1 < 0 || y1 >= height_)) return;
    // On a 100-pixel-wide bitmap, a horizontal line from -1000000000 to 1000000000 is drawn from
    // -2 to 102. An end inside the bitmap is not moved, so LineTo still leaves it out.
    ax = Clamp(ax, -2, width_ + 2), bx = Clamp(bx, -2, width_ + 2);
    ay = Clamp(ay, -2, height_ + 2), by = Clamp(by, -2, height_ + 2);
  } else if (!WithinGdiRange(x1, y1) || !WithinGdiRange(x2, y2)) {
    HugeLine(x1, y1, x2, y2, pen);
    return;
  }
  UsePen(pen);
  ::MoveToEx(dc_, static_cast<int>(ax), static_cast<int>(ay), nullptr);
  ::LineTo(dc_, static_cast<int>(bx), static_cast<int>(by));
}

void Surface::DrawString(int x, int y, const std::u16string& text, Color font, bool opaque, Color brush) {
  // Text that starts right of or below the bitmap is skipped. The long long sums below keep x + cx
  // from overflowing when testing for text that ends left of or above it.
  if (!dc_ || text.empty() || x >= width_ || y >= height_) return;
  const Size extent = TextExtent(text);
  if (static_cast<long long>(x) + extent.cx <= 0 || static_cast<long long>(y) + extent.cy <= 0) return;
  UseFont();
  ::SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  ::SetTextColor(dc_, Resolve(font));
  if (opaque) {
    ::SetBkMode(dc_, OPAQUE);
    ::SetBkColor(dc_, Resolve(brush));
  } else {
    ::SetBkMode(dc_, TRANSPARENT);
  }
  ::ExtTextOutW(dc_, x, y, 0, nullptr, reinterpret_cast<const wchar_t*>(text.data()),
                static_cast<UINT>(text.size()), nullptr);
}

// Text is measured in the message font, which the first call selects; empty text measures zero.
Size Surface::TextExtent(const std::u16string& text) {
  if (!dc_ || text.empty()) return {};
  UseFont();
  SIZE s{};
  ::GetTextExtentPoint32W(dc_, reinterpret_cast<const wchar_t*>(text.data()), static_cast<int>(text.size()),
                          &s);
  return {s.cx, s.cy};
}

Color Surface::Pixel(int x, int y) const {
  // 0xFFFFFFFF means no pixel. A pixel read from the bitmap always has a zero top byte, so it can
  // never equal this value.
  if (!bits_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0xFFFFFFFFu;
  ::GdiFlush();
  // For example, the DIB value 0x00112233 comes back as the colour 0x00332211.
  const std::uint32_t v =
      bits_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
  // The DIB holds 0x00RRGGBB; colours are 0x00BBGGRR.
  return ((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16);
}

// On an 800 x 600 bitmap, x may run from -65536 to 66336 and y from -65536 to 65936.
bool Surface::WithinGdiRange(long long x, long long y) const {
  return x >= -kGdiSafe && y >= -kGdiSafe && x <= width_ + kGdiSafe && y <= height_ + kGdiSafe;
}

bool Surface::ClampBox(const Rect& r, RECT& rc) const {
  if (r.Right <= 0 || r.Bottom <= 0 || r.Left >= width_ || r.Top >= height_ || r.Left >= r.Right ||
      r.Top >= r.Bottom)
    return false;
  rc.left = Clamp(r.Left, -2, width_ + 2);
  rc.top = Clamp(r.Top, -2, height_ + 2);
  rc.right = Clamp(r.Right, -2, width_ + 2);
  rc.bottom = Clamp(r.Bottom, -2, height_ + 2);
  return true;
}

void Surface::HugeLine(int x1, int y1, int x2, int y2, Color pen) {
  const COLORREF colour = Resolve(pen);
  // ForEachLinePixel gets the bitmap size and reports each pixel to set; every pixel costs one
  // SetPixelV call.
  ForEachLinePixel(x1, y1, x2, y2, width_, height_, [&](int x, int y) { ::SetPixelV(dc_, x, y, colour); });
}

void Surface::HugeEllipse(const Rect& r, Color pen, Color brush) {
  // The fill uses the cached brush. The outline gets a temporary brush, freed at the end, because
  // rows are painted with FillRect and no pen is involved.
  HBRUSH fill = UseBrush(brush);
  HBRUSH ring = Counted(::CreateSolidBrush(Resolve(pen)));
  // Turns the inclusive pixel range l..rr on row y into the half-open box l, y, rr + 1, y + 1 and
  // clips it to the bitmap.
  const auto paint = [&](long long l, long long rr, long long y, HBRUSH with) {
    const PixelBox box = ClipToBitmap({l, y, rr + 1, y + 1}, width_, height_);
    if (box.Empty()) return;
    RECT rc{static_cast<LONG>(box.l), static_cast<LONG>(box.t), static_cast<LONG>(box.r),
            static_cast<LONG>(box.b)};
    ::FillRect(dc_, &rc, with);
  };
  // Only rows inside the bitmap are visited: a Top of -5 on a 50-row bitmap starts at row 0.
  const long long y0 = std::max<long long>(r.Top, 0), y1 = std::min<long long>(r.Bottom, height_);
  ForEachEllipseRow(r, y0, y1, [&](const EllipseRow& row) {
    // A row with no inside span is outline from end to end. Otherwise outline flanks the inside
    // span on both sides.
    if (row.inside.Empty()) {
      paint(row.whole.l, row.whole.r, row.y, ring);
    } else {
      paint(row.whole.l, row.inside.l - 1, row.y, ring);
      paint(row.inside.l, row.inside.r, row.y, fill);
      paint(row.inside.r + 1, row.whole.r, row.y, ring);
    }
  });
  FreeObject(ring);
}

void Surface::UsePen(Color c) {
  // Pens are cached by colour value, so repeated drawing in one colour creates no new GDI object.
  if (pen_ && penColor_ == c) return;
  HPEN pen = Counted(::CreatePen(PS_SOLID, 1, Resolve(c)));
  ::SelectObject(dc_, pen);
  // The old pen is freed only after the new one has replaced it in the DC.
  FreeObject(pen_);
  pen_ = pen;
  penColor_ = c;
}

HBRUSH Surface::UseBrush(Color c) {
  if (brush_ && brushColor_ == c) return brush_;
  HBRUSH brush = Counted(::CreateSolidBrush(Resolve(c)));
  ::SelectObject(dc_, brush);
  FreeObject(brush_);
  brush_ = brush;
  brushColor_ = c;
  return brush_;
}

// The font is created once per surface and kept until Release.
void Surface::UseFont() {
  if (font_) return;
  LOGFONTW lf = MessageFont();
  font_ = Counted(::CreateFontIndirectW(&lf));
  ::SelectObject(dc_, font_);
}

// The originals go back into the DC first, so that none of this surface's objects is still
// selected when it is deleted. The DC is deleted before the bitmap it held.
void Surface::Release() {
  if (dc_) {
    if (oldBitmap_) ::SelectObject(dc_, oldBitmap_);
    if (oldPen_) ::SelectObject(dc_, oldPen_);
    if (oldBrush_) ::SelectObject(dc_, oldBrush_);
    if (oldFont_) ::SelectObject(dc_, oldFont_);
  }
  FreeObject(pen_);
  FreeObject(brush_);
  FreeObject(font_);
  FreeDC(dc_);
  FreeObject(bitmap_);
  pen_ = nullptr, brush_ = nullptr, font_ = nullptr, dc_ = nullptr, bitmap_ = nullptr, bits_ = nullptr;
}

}  // namespace ws::win32
