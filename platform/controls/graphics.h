// Colours, pens, brushes, the canvas and the bitmap it draws on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "../widgetset/widgetset.h"

// 0x00BBGGRR; values with the high bit set name system colours.
using TGraphicsColor = std::uint32_t;
using TColor = TGraphicsColor;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clWindowText = ws::kWindowTextColor;
constexpr TColor clBtnFace = ws::kButtonFaceColor;

struct TPoint {
  std::int32_t X = 0, Y = 0;
};

struct TRect {
  std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

inline TRect Rect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) { return {l, t, r, b}; }

// Pen, brush and font: a colour each; the rest stays at the defaults
// (1-pixel solid pen in copy mode, solid brush, the system's message font).
// A colour takes effect at the next primitive that uses it.
struct TPen {
  TColor Color = clBlack;
};
struct TBrush {
  TColor Color = clWhite;
};
struct TFont {
  TColor Color = clWindowText;
};

class TBitmap;

class TCanvas {
 public:
  explicit TCanvas(TBitmap* bitmap) : bitmap_(bitmap) {}

  TPen Pen;
  TBrush Brush;
  TFont Font;

  void Rectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  void Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  void Line(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  void FillRect(const TRect& R);
  void TextOut(std::int32_t X, std::int32_t Y, const std::string& Text);  // UTF-8
  ws::Size TextExtent(const std::string& Text);
  // The pixel's colour; 0xFFFFFFFF outside the bitmap.
  TColor Pixels(std::int32_t X, std::int32_t Y) const;

  // Called after every drawing call.
  std::function<void()> OnChange;

 private:
  void Changed();
  ws::DrawingSurface& Surface() const;
  TBitmap* bitmap_;
};

// A picture in memory on the drawing surface it is given by whoever makes
// it (a new surface is all black); never resized here.
class TBitmap {
 public:
  explicit TBitmap(std::unique_ptr<ws::DrawingSurface> surface);
  ~TBitmap();
  int Width() const;
  int Height() const;
  TCanvas* Canvas() { return &canvas_; }
  const ws::DrawingSurface* Surface() const { return surface_.get(); }
  ws::DrawingSurface* Surface() { return surface_.get(); }

 private:
  std::unique_ptr<ws::DrawingSurface> surface_;
  TCanvas canvas_;
};

// An icon held as the bytes of an ICO file.
class TIcon {
 public:
  // Loads an entry of the resource list; only the kinds "ICO" and "ICON" are
  // icons. The icon shares the entry's bytes.
  void LoadFromResource(const std::string& name);
  // Loads a copy of these bytes.
  void LoadFromBytes(std::string_view ico);
  bool Empty() const { return data_.empty(); }
  std::string_view Data() const { return data_; }
  int Count() const { return count_; }

 private:
  // The bytes of storage_, or constant data that lasts the whole run.
  std::string_view data_;
  std::shared_ptr<const std::string> storage_;
  int count_ = 0;
};

std::u16string Utf8ToUtf16(const std::string& s);
