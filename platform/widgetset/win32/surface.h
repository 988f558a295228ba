// A drawing surface on a 32-bpp top-down DIB section, drawn with GDI.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "../widgetset.h"

namespace ws::win32 {

// A 32-bpp top-down DIB section selected into a memory DC.
class Surface final : public DrawingSurface {
 public:
  Surface(int width, int height);
  ~Surface() override;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  HDC DC() const { return dc_; }
  // The pixels, with every drawing call finished; null for an empty bitmap.
  const std::uint32_t* Bits() const {
    if (bits_) ::GdiFlush();
    return bits_;
  }

  void FillRect(const Rect& r, Color brush) override;
  void Rectangle(const Rect& r, Color pen, Color brush) override;
  void Ellipse(const Rect& r, Color pen, Color brush) override;
  void Line(int x1, int y1, int x2, int y2, Color pen) override;
  void DrawString(int x, int y, const std::u16string& text, Color font, bool opaque, Color brush) override;
  Size TextExtent(const std::u16string& text) override;
  Color Pixel(int x, int y) const override;

 private:
  bool WithinGdiRange(long long x, long long y) const;

  // A box with sides more than two pixels outside moved to two pixels outside:
  // the outline ring and the fill look the same inside the bitmap.
  bool ClampBox(const Rect& r, RECT& rc) const;

  // A slanted line with an end GDI cannot take: pixel by pixel.
  void HugeLine(int x1, int y1, int x2, int y2, Color pen);

  // An ellipse whose box GDI cannot take: filled row by row.
  void HugeEllipse(const Rect& r, Color pen, Color brush);

  void UsePen(Color c);
  HBRUSH UseBrush(Color c);
  void UseFont();
  void Release();

  int width_, height_;
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  std::uint32_t* bits_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr, oldPen_ = nullptr, oldBrush_ = nullptr, oldFont_ = nullptr;
  HPEN pen_ = nullptr;
  HBRUSH brush_ = nullptr;
  HFONT font_ = nullptr;
  Color penColor_ = 0, brushColor_ = 0;
};

}  // namespace ws::win32
